#pragma once

#include "platform/Clock.h"

#include <QString>

namespace vexa {

// What a grid cell says under its picture: the picture's age while the camera answers, or
// the text of the last failed check, with the picture dimmed.
class CellStatus {
public:
    // A text the camera's feed reported. Steps of a running check ("connecting...", "42% of
    // 12.3KB") change nothing; "finished", "same image" and "same age" clear a failure; any
    // other outcome is a failure.
    void TakeText(const QString& text);
    // A new picture arrived.
    void PictureArrived() { failure_.clear(); }

    bool Failed() const { return !failure_.isEmpty(); }
    // The one line: the failure text, else the age of the picture (empty before the first).
    QString Line(platform::DateTime ageOffset) const;

private:
    QString failure_;
};

} // namespace vexa

/*
 * Remembers the last failure text and lets each reported text keep, clear or replace it, judged by
 * wording alone. Blanks are trimmed first, since progress texts may come padded.
 */
#include "viewer/grid/CellStatus.h"

#include "viewer/util/AgeText.h"

namespace vexa {
namespace {

bool IsStep(const QString& text) {
    // An empty text counts as a step too, so it leaves a standing failure in place.
    return text.isEmpty() || text.endsWith(QLatin1String("...")) || text.contains(QLatin1String("% of "));
}

bool IsSuccess(const QString& text) {
    return text == QLatin1String("finished") || text == QLatin1String("same image") ||
           text == QLatin1String("same age");
}

} // namespace

void CellStatus::TakeText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (IsStep(trimmed)) {
        return;
    }
    if (IsSuccess(trimmed)) {
        failure_.clear();
    } else {
        failure_ = trimmed;
    }
}

QString CellStatus::Line(platform::DateTime ageOffset) const {
    if (Failed()) {
        return failure_;
    }
    return AgeText(false, ageOffset);
}

} // namespace vexa

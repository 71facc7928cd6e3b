#pragma once

#include "platform/Clock.h"

#include <QString>
#include <cstdint>

namespace vexa {

// What a picture name is built from: the camera's folder and base name, the program-wide
// naming switches, and the window's running number (advanced by MakePictureName).
struct PictureNameFields {
    QString SaveDir;          // picture folder, normally with a trailing "/"
    QString SaveName;         // base name
    bool SaveDate = false;    // include the date "yy_mm_dd "
    bool SaveTime = false;    // include the time "hh-mm-ss "
    bool IncludeNum = false;  // include the number
    int SaveFileDigits = 1;   // minimum digits of the number, 1..10
    std::int32_t SaveNum = 0; // number of the next picture
};

// The name before any "(001)" suffix and ".jpg"; advances SaveNum when the number is included.
QString PictureBaseName(PictureNameFields& fields, platform::DateTime t);

// base + ".jpg", or base + "(001).jpg", "(002)" … : the first name no file has yet.
QString FreePictureName(const QString& base);

// The full name of the next picture taken at t: base name, creation of its folder with all
// missing parents, and the first free name.
QString MakePictureName(PictureNameFields& fields, platform::DateTime t);

// Example in the Options dialog: "picture" in the default folder, date and time of `now` as
// switched on, and the number 12.
QString OptionsSampleName(const QString& defaultFolder, bool includeDate, bool includeTime, bool includeNumber,
                          int digits, platform::DateTime now);

// Example in the Camera Properties dialog: folder, base name and next number, never a date.
QString CameraSampleName(const QString& folder, const QString& baseName, std::int32_t nextNumber, int digits);

} // namespace vexa

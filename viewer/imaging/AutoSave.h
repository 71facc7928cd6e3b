#pragma once

#include "viewer/imaging/PictureName.h"

#include <QByteArray>
#include <QString>

namespace vexa {

// What the auto save step needs from the window, the settings and the fetch.
struct AutoSaveInput {
    bool AutoSaveChecked = false; // the window's Auto Save item
    bool AutoSaveMaster = false;  // settings: when set, no window saves
    QString DefSaveDir;           // settings: default picture folder, trailing "/"
    platform::DateTime StartTime = 0;
    QByteArray Picture; // the received picture's bytes
};

// The last step for a new picture: write the received bytes under their generated name (never over
// an existing file) and stamp it with the fetch's start, or, when not saving, propose the
// default Save As name once. Updates fields.SaveNum and lastSaved. Failures to write are not
// reported; the name and number advance all the same.
void AutoSavePicture(const AutoSaveInput& input, PictureNameFields& fields, QString& lastSaved);

// The Save As name offered before anything was saved.
QString DefaultSaveAsName(const QString& defSaveDir);

} // namespace vexa

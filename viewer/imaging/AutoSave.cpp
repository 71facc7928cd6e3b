#include "viewer/imaging/AutoSave.h"
#include "viewer/imaging/FileTime.h"

#include <QDir>
#include <QFileInfo>

namespace vexa {

QString DefaultSaveAsName(const QString& defSaveDir) {
    return defSaveDir + QStringLiteral("picture.jpg");
}

void AutoSavePicture(const AutoSaveInput& input, PictureNameFields& fields, QString& lastSaved) {
    if (!input.AutoSaveChecked || input.AutoSaveMaster) {
        if (lastSaved.isEmpty()) {
            lastSaved = DefaultSaveAsName(input.DefSaveDir);
        }
        return;
    }
    const QString base = PictureBaseName(fields, input.StartTime);
    const int slash = base.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) {
        QDir().mkpath(base.left(slash));
    }
    QString name = FreePictureName(base);
    // Created exclusively: a file that appeared since the name was chosen is never replaced.
    // A few more tries cover that race; a folder that cannot be written gives up at once.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (WriteNewFile(input.Picture, name)) {
            if (input.StartTime != 0) {
                StampFileTime(name, input.StartTime);
            }
            break;
        }
        if (!QFileInfo::exists(name)) {
            break;
        }
        name = FreePictureName(base);
    }
    lastSaved = name;
}

} // namespace vexa

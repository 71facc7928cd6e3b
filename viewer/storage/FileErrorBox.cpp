#include "viewer/storage/FileErrorBox.h"

#include "platform/Prompt.h"

namespace vexa {

void ShowCreateFileError(QObject* owner, const QString& path, const QString& reason) {
    platform::ShowBox(owner, platform::AppCaption(), platform::MsgIcon::Error,
                      QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

} // namespace vexa

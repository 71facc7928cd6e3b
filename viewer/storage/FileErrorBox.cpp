#include "viewer/storage/FileErrorBox.h"

#include "platform/Prompt.h"

namespace vexa {

void ShowCreateFileError(QObject* owner, const QString& path, const QString& reason) {
    platform::MessageRequest request;
    request.owner = owner;
    request.text = QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
    request.caption = QStringLiteral("Vexaview");
    request.icon = platform::MsgIcon::Error;
    request.buttons = platform::MsgOk;
    platform::ShowMessage(request);
}

} // namespace vexa

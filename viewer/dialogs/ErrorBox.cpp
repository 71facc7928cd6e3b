#include "viewer/dialogs/ErrorBox.h"

#include "platform/Prompt.h"

#include <QWidget>

namespace vexa {

void ShowErrorBox(QWidget* owner, const QString& text, const QString& caption) {
    platform::ShowBox(owner, caption, platform::MsgIcon::Error, text);
}

} // namespace vexa

#include "platform/gui/WidgetMessageBox.h"

#include "platform/Prompt.h"

#include <QMessageBox>
#include <QWidget>
#include <array>
#include <utility>

namespace platform {
namespace {

constexpr std::array<std::pair<MsgButton, QMessageBox::StandardButton>, 8> kButtons{{
    {MsgOk, QMessageBox::Ok},
    {MsgCancel, QMessageBox::Cancel},
    {MsgYes, QMessageBox::Yes},
    {MsgNo, QMessageBox::No},
    {MsgRetry, QMessageBox::Retry},
    {MsgAbort, QMessageBox::Abort},
    {MsgIgnore, QMessageBox::Ignore},
    {MsgHelp, QMessageBox::Help},
}};

QMessageBox::Icon ToQt(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

MsgButton Show(const MessageRequest& request) {
    QWidget* owner = qobject_cast<QWidget*>(request.owner);
    QMessageBox box(ToQt(request.icon), request.caption, request.text, QMessageBox::NoButton, owner);
    if (request.selectableText) {
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    for (const auto& [ours, theirs] : kButtons) {
        if (request.buttons & ours) {
            box.addButton(theirs);
        }
    }
    const MsgButton preferred = DefaultButtonOf(request);
    for (const auto& [ours, theirs] : kButtons) {
        if (ours == preferred) {
            box.setDefaultButton(theirs);
        }
    }
    const int pressed = box.exec();
    for (const auto& [ours, theirs] : kButtons) {
        if (pressed == theirs) {
            return ours;
        }
    }
    // Closed with Escape or the title bar: the cancel-like answer.
    if (request.buttons & MsgCancel) {
        return MsgCancel;
    }
    return (request.buttons & MsgNo) ? MsgNo : preferred;
}

} // namespace

void InstallWidgetMessageBox() {
    SetMessageHandler(&Show);
}

} // namespace platform

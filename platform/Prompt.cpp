#include "platform/Prompt.h"

#include <cstdio>

namespace platform {
namespace {

MessageHandler& Handler() {
    static MessageHandler handler;
    return handler;
}

} // namespace

MsgButton DefaultButtonOf(const MessageRequest& request) {
    if (request.defaultButton != MsgNone) {
        return request.defaultButton;
    }
    // The order in which a box lays out its buttons; the first one shown is the default.
    for (MsgButton button : {MsgOk, MsgYes, MsgAbort, MsgRetry, MsgIgnore, MsgNo, MsgCancel, MsgHelp}) {
        if (request.buttons & button) {
            return button;
        }
    }
    return MsgOk;
}

MsgButton ShowMessage(const MessageRequest& request) {
    // A copy: a handler may be replaced while its box is open (an exit asked for by a signal).
    const MessageHandler handler = Handler();
    return handler ? handler(request) : DefaultButtonOf(request);
}

MsgButton ShowBox(QObject* owner, const QString& caption, MsgIcon icon, const QString& text, unsigned buttons,
                  MsgButton defaultButton, int helpContext) {
    MessageRequest request;
    request.owner = owner;
    request.text = text;
    request.caption = caption;
    request.icon = icon;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.helpContext = helpContext;
    return ShowMessage(request);
}

bool AskYesNo(QObject* owner, const QString& caption, const QString& text, MsgIcon icon, MsgButton defaultButton) {
    return ShowBox(owner, caption, icon, text, MsgYes | MsgNo, defaultButton) == MsgYes;
}

MessageHandler SetMessageHandler(MessageHandler handler) {
    MessageHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

MsgButton ReportOnStandardError(const MessageRequest& request) {
    QString line = request.text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!request.caption.isEmpty()) {
        line = request.caption + QStringLiteral(": ") + line;
    }
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    return DefaultButtonOf(request);
}

} // namespace platform

#include "platform/Prompt.h"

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
    const MessageHandler& handler = Handler();
    return handler ? handler(request) : DefaultButtonOf(request);
}

MessageHandler SetMessageHandler(MessageHandler handler) {
    MessageHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

} // namespace platform

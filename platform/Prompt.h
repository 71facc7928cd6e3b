#pragma once

#include <QString>
#include <functional>

class QObject;

namespace platform {

// Every modal message box of the viewer goes through ShowMessage, so that the storage and
// network layers can ask without seeing widgets, and tests can answer without a display.

enum class MsgIcon { None, Error, Warning, Information, Question };

enum MsgButton : unsigned {
    MsgNone = 0,
    MsgOk = 1u << 0,
    MsgCancel = 1u << 1,
    MsgYes = 1u << 2,
    MsgNo = 1u << 3,
    MsgRetry = 1u << 4,
    MsgAbort = 1u << 5,
    MsgIgnore = 1u << 6,
    MsgHelp = 1u << 7,
};

struct MessageRequest {
    QObject* owner = nullptr; // the window that owns the box; nullptr = owned by no window
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::None;
    unsigned buttons = MsgOk;          // a combination of MsgButton
    MsgButton defaultButton = MsgNone; // MsgNone = the first button shown (Ok, Yes, Abort, Retry ...)
    int helpContext = 0;               // help anchor for MsgHelp, 0 = none
    bool selectableText = false;       // the text can be selected and copied (an address, a path)
};

using MessageHandler = std::function<MsgButton(const MessageRequest&)>;

// Shows the box and returns the button pressed. With no handler installed (a program without
// widgets) nothing is shown and the default button is returned.
MsgButton ShowMessage(const MessageRequest& request);

// The boxes as the viewer writes them: one call says whose box it is, its caption, its icon,
// its text and its buttons.
MsgButton ShowBox(QObject* owner, const QString& caption, MsgIcon icon, const QString& text, unsigned buttons = MsgOk,
                  MsgButton defaultButton = MsgNone, int helpContext = 0);
// A Yes/No question; true only when Yes was pressed.
bool AskYesNo(QObject* owner, const QString& caption, const QString& text, MsgIcon icon = MsgIcon::Question,
              MsgButton defaultButton = MsgNone);

// The caption most of the viewer's boxes carry.
inline QString AppCaption() {
    return QStringLiteral("Vexaview");
}

// Installs the handler (the GUI layer installs a real message box at start-up) and returns
// the previous one.
MessageHandler SetMessageHandler(MessageHandler handler);

// The button ShowMessage answers with when nobody presses one.
MsgButton DefaultButtonOf(const MessageRequest& request);

// A handler for when nobody is there to press a button (the session is ending the program):
// writes "<caption>: <text>" as one line to standard error and answers the default button.
MsgButton ReportOnStandardError(const MessageRequest& request);

} // namespace platform

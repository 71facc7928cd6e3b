/*
 * Asks for the tray password in a small dialog that stays on top, and repeats until the text
 * matches or the user gives up. The form only holds the typed text and ends with a modal result;
 * AskTrayPassword checks the text after each round. It shows the form through the function it is
 * given, a role ExecPassForm can fill.
 */
#include "viewer/dialogs/PassForm.h"

#include "platform/Prompt.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/ModalResult.h"
#include "viewer/storage/TrayPassword.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace vexa {

TPassForm::TPassForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("PassForm"));
    setWindowTitle(QStringLiteral("Vexaview"));
    setFixedSize(211, 92);

    Label1 = new QLabel(tr("Password:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 8, 191, 16);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setGeometry(10, 26, 191, 21);
    // Enter in the edit closes with OK, and goes no further.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { done(mrOk); });

    OKButton = new TInsetButton(this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setCaption(tr("OK"));
    OKButton->setDefault(true);
    OKButton->setModalResult(mrOk);
    OKButton->setGeometry(28, 58, 75, 25);

    CancelButton = new TInsetButton(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setCaption(tr("Cancel"));
    CancelButton->setCancel(true);
    CancelButton->setModalResult(mrCancel);
    CancelButton->setGeometry(109, 58, 75, 25);

    Edit1->setFocus();
    // Needs the fixed size set above, since the position is worked out from width() and height().
    CentreOnScreen();
}

void TPassForm::CentreOnScreen() {
    if (const QScreen* s = screen()) {
        // The screen's own origin is added, so the form also lands right on a second monitor. On
        // 1920x1080 at 0,0 it moves to 854,494.
        const QRect r = s->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

namespace {

PassFormRunner& TestRunner() {
    static PassFormRunner runner;
    return runner;
}

} // namespace

int ExecPassForm(TPassForm& form) {
    // An empty runner means the real modal loop.
    return TestRunner() ? TestRunner()(form) : form.exec();
}

void SetPassFormRunnerForTest(PassFormRunner runner) {
    TestRunner() = std::move(runner);
}

bool AskTrayPassword(TPassForm& form, const QByteArray& field, QObject* boxOwner, const PassFormRunner& run) {
    // An empty field means no password is set, so the form is never shown.
    if (field.isEmpty()) {
        return true;
    }
    for (;;) {
        if (run(form) != mrOk) {
            return false;
        }
        if (CheckTrayPassword(field, form.Edit1->text())) {
            return true;
        }
        // The same form is shown again, so the rejected text must go first.
        form.Edit1->clear();
        platform::ShowBox(boxOwner, QStringLiteral("Wrong Password"), platform::MsgIcon::Error,
                          QStringLiteral("The password you entered is incorrect."));
    }
}

} // namespace vexa

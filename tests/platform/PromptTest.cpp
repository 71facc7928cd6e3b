#include "platform/Prompt.h"
#include "tests/support/TestEnvironment.h"

#include <QObject>
#include <gtest/gtest.h>
#include <optional>

using namespace platform;

TEST(Prompt, WithoutHandlerAnswersTheDefaultButton) {
    const MessageHandler previous = SetMessageHandler(nullptr);
    MessageRequest request;
    request.buttons = MsgRetry | MsgCancel;
    EXPECT_EQ(ShowMessage(request), MsgRetry);
    request.defaultButton = MsgCancel;
    EXPECT_EQ(ShowMessage(request), MsgCancel);
    SetMessageHandler(previous);
}

TEST(Prompt, ScriptedAnswersAreUsedInOrderThenTheDefault) {
    vexa::test::ScriptedMessages script;
    script.answer(MsgNo);
    MessageRequest request;
    request.text = QStringLiteral("Delete?");
    request.buttons = MsgYes | MsgNo;
    EXPECT_EQ(ShowMessage(request), MsgNo);
    EXPECT_EQ(ShowMessage(request), MsgYes);
    ASSERT_EQ(script.asked().size(), 2);
    EXPECT_EQ(script.asked().front().text, QStringLiteral("Delete?"));
}

TEST(Prompt, StandardErrorReportIsOneLineAndAnswersTheDefault) {
    MessageRequest request;
    request.caption = QStringLiteral("Vexaview");
    request.text = QStringLiteral("Cannot create file \"/x/zcamdl.dat\".\nIs a directory");
    request.buttons = MsgRetry | MsgCancel;
    testing::internal::CaptureStderr();
    const MsgButton answer = ReportOnStandardError(request);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Vexaview: Cannot create file \"/x/zcamdl.dat\". Is a directory\n");
    EXPECT_EQ(answer, MsgRetry);
}

TEST(Prompt, ShowBoxCarriesEveryPartOfTheBox) {
    vexa::test::ScriptedMessages script;
    script.answer(MsgHelp);
    QObject owner;
    EXPECT_EQ(ShowBox(&owner, QStringLiteral("Error"), MsgIcon::Error, QStringLiteral("No name."), MsgOk | MsgHelp,
                      MsgOk, 42),
              MsgHelp);
    ASSERT_EQ(script.asked().size(), 1);
    const MessageRequest& box = script.asked().front();
    EXPECT_EQ(box.owner, &owner);
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.icon, MsgIcon::Error);
    EXPECT_EQ(box.text, "No name.");
    EXPECT_EQ(box.buttons, unsigned(MsgOk | MsgHelp));
    EXPECT_EQ(box.defaultButton, MsgOk);
    EXPECT_EQ(box.helpContext, 42);
}

// A question counts as answered Yes only when Yes was pressed: a box closed by nobody (no
// handler) answers its default button, which a careful question makes No.
TEST(Prompt, AskYesNoIsTrueOnlyForYes) {
    struct Case {
        MsgButton pressed;
        MsgButton defaultButton;
        bool scripted;
        bool yes;
    };
    for (const Case& c :
         {Case{MsgYes, MsgNone, true, true}, Case{MsgNo, MsgNone, true, false}, Case{MsgCancel, MsgNone, true, false},
          Case{MsgNone, MsgNo, false, false}, Case{MsgNone, MsgNone, false, true}}) {
        const MessageHandler previous = SetMessageHandler(nullptr);
        std::optional<vexa::test::ScriptedMessages> script;
        if (c.scripted) {
            script.emplace();
            script->answer(c.pressed);
        }
        EXPECT_EQ(
            AskYesNo(nullptr, QStringLiteral("Confirm"), QStringLiteral("Sure?"), MsgIcon::Question, c.defaultButton),
            c.yes)
            << c.pressed << " " << c.defaultButton;
        if (script) {
            ASSERT_EQ(script->asked().size(), 1);
            EXPECT_EQ(script->asked().front().buttons, unsigned(MsgYes | MsgNo));
        }
        script.reset();
        SetMessageHandler(previous);
    }
}

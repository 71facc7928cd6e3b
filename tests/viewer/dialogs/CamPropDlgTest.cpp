// The Camera Properties dialog driven headless: typed keys, spin presses and the close check.
#include "viewer/dialogs/CamPropDlg.h"
#include "tests/support/TestEnvironment.h"
#include "tests/viewer/dialogs/DialogTestSupport.h"
#include "viewer/controls/EditButton.h"
#include "viewer/controls/EditSpin.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/ModalResult.h"
#include "viewer/dialogs/DirPickDlg.h"
#include "viewer/dialogs/FolderProbe.h"
#include "viewer/dialogs/IntervalPair.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/rtsp/RtspAddress.h"
#include "viewer/storage/CameraExtras.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsRecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace vexa {
namespace {

using platform::MsgButton;
using test::Retype;

TEST(MinSec, ParsesAsTheFieldIsRead) {
    const struct {
        const char* text;
        int seconds;
    } cases[] = {
        {"1:30", 90}, {"2", 120},  {":45", 45},      {"1:", 60},    {"0:75", 75},           {"200:00", 9999},   {"", 0},
        {":", 0},     {"0:05", 5}, {"166:39", 9999}, {"1:2:3", 62}, {"9999999999:0", 9999}, {"0000001:01", 61},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseMinSec(QString::fromLatin1(c.text)), c.seconds) << c.text;
    }
}

TEST(MinSec, FormatsSecondsWithTwoDigitsAfterTheColon) {
    EXPECT_EQ(FormatMinSec(125), "2:05");
    EXPECT_EQ(FormatMinSec(0), "0:00");
    EXPECT_EQ(FormatMinSec(60), "1:00");
    EXPECT_EQ(FormatMinSec(9999), "166:39");
}

TEST(MinSec, TypedColonMovesTheOldOne) {
    QString text = QStringLiteral("1:30");
    EXPECT_EQ(RemoveColonBeforeTyping(text, 4), 3); // the colon stood before the caret
    EXPECT_EQ(text, "130");
    text = QStringLiteral("1:30");
    EXPECT_EQ(RemoveColonBeforeTyping(text, 0), 0);
    EXPECT_EQ(text, "130");
    text = QStringLiteral("130");
    EXPECT_EQ(RemoveColonBeforeTyping(text, 1), 1);
    EXPECT_EQ(text, "130");
}

TEST(SampleProbe, NamesTheFolderAndTheFilePart) {
    EXPECT_EQ(FolderPartOf(QStringLiteral("/pics/cams/harbour00001.jpg")), "/pics/cams");
    EXPECT_EQ(FolderPartOf(QStringLiteral("/harbour.jpg")), "/");
    EXPECT_EQ(FilePartOf(QStringLiteral("/pics/cams/harbour00001.jpg")), "harbour00001.jpg");
}

TEST(SampleProbe, MakesTheFolderAndLeavesNoFile) {
    test::TempDir dir;
    const QString name = dir.file(QStringLiteral("a/b/cam00001.jpg"));
    const SampleProbe probe = ProbeSampleFile(name);
    EXPECT_FALSE(probe.folderInaccessible);
    EXPECT_FALSE(probe.nameInvalid);
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("a/b"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(name));
}

TEST(SampleProbe, TellsAnUnusableFolderFromARefusedName) {
    test::TempDir dir;
    EXPECT_TRUE(ProbeSampleFile(test::UncreatableFolder(dir.path()) + QStringLiteral("/x1.jpg")).folderInaccessible);
    EXPECT_TRUE(ProbeSampleFile(test::UnwritableFolder(dir.path()) + QStringLiteral("/x1.jpg")).folderInaccessible);
    const SampleProbe tooLong = ProbeSampleFile(dir.file(QString(300, QLatin1Char('n')) + QStringLiteral(".jpg")));
    EXPECT_FALSE(tooLong.folderInaccessible);
    EXPECT_TRUE(tooLong.nameInvalid);
}

// A dialog filled like the main window fills it, shown headless.
class CamPropDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths(dir_.path());
        settings_.SaveFileDigits = 5;
        settings_.DefSaveDir = dir_.file(QStringLiteral("default/"));
        record_.Desc = QStringLiteral("Harbour");
        record_.URL = QStringLiteral("http://127.0.0.1/cam.jpg");
        record_.SaveDir = dir_.file(QStringLiteral("pics/"));
        record_.SaveName = QStringLiteral("harbour");
        record_.SaveNum = 7;
        record_.Interval = 60;
        record_.ASave = true;
    }

    void TearDown() override {
        SetDirPickRunnerForTest({});
        SetCamPropRunnerForTest({});
    }

    TCamPropDlg& Open() {
        dlg_ = std::make_unique<TCamPropDlg>(settings_);
        dlg_->OnHelp = [this](int context) { help_.push_back(context); };
        dlg_->Fill(record_);
        dlg_->show();
        dlg_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
        return *dlg_;
    }

    test::TempDir dir_;
    SettingsRecord settings_;
    CameraRecord record_;
    std::unique_ptr<TCamPropDlg> dlg_;
    QList<int> help_;
};

TEST_F(CamPropDlgTest, OpensWithTheRecordAndItsSampleName) {
    TCamPropDlg& d = Open();
    EXPECT_EQ(d.windowTitle(), "Camera Properties");
    EXPECT_EQ(d.size(), QSize(426, 404));
    EXPECT_EQ(d.Interval->text(), "60");
    EXPECT_EQ(d.IntervalMin->text(), "1:00");
    EXPECT_EQ(d.SaveNum->text(), "7"); // plain at first, padded only by the spin
    EXPECT_EQ(d.Example->text(), dir_.file(QStringLiteral("pics/harbour00007.jpg")));
    EXPECT_TRUE(d.Example->isReadOnly());
    EXPECT_FALSE(d.Example->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(d.focusWidget(), d.Desc);
    EXPECT_FALSE(d.NameFollowsDesc);
}

TEST_F(CamPropDlgTest, TabVisitsTheFieldsInOrderAndPassesTheSample) {
    TCamPropDlg& d = Open();
    QStringList visited;
    for (int i = 0; i < 20 && (visited.isEmpty() || d.focusWidget() != d.Desc); ++i) {
        visited.push_back(d.focusWidget()->objectName());
        QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visited,
              (QStringList{"Desc", "URL", "TestButton", "Interval", "IntervalMin", "Web", "UserID", "Password", "aSave",
                           "SaveDir", "SaveName", "SaveNum", "OKButton", "CancelButton", "HelpButton"}));
}

TEST_F(CamPropDlgTest, TypingKeepsTheTwoRefreshFieldsInStep) {
    const struct {
        const char* field; // "s" seconds, "m" min : sec
        const char* typed;
        const char* seconds;
        const char* minSec;
    } cases[] = {
        {"m", "2:30", "150", "2:30"}, // typed text stays as typed
        {"s", "90", "90", "1:30"},
        {"s", "1a2", "12", "0:12"},       // letters are dropped
        {"s", "123456", "1234", "20:34"}, // four digits at most
        {"m", "1x:3", "63", "1:3"},
        {"m", "200:00", "9999", "200:00"},
        {"m", "1::5", "65", "1:5"}, // never two colons
        {"m", "", "0", ""},
    };
    for (const auto& c : cases) {
        TCamPropDlg& d = Open();
        QLineEdit* edit = *c.field == 's' ? d.Interval : d.IntervalMin;
        Retype(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(d.Interval->text(), c.seconds) << c.typed;
        EXPECT_EQ(d.IntervalMin->text(), c.minSec) << c.typed;
        EXPECT_EQ(d.UpDownInterval->Position(), QString::fromLatin1(c.seconds).toInt()) << c.typed;
        EXPECT_EQ(d.UpDownIntervalMin->Position(), d.UpDownInterval->Position()) << c.typed;
    }
}

TEST_F(CamPropDlgTest, NumberFieldsTakeNoOtherCharacters) {
    TCamPropDlg& d = Open();
    for (QLineEdit* edit : {d.Interval, d.IntervalMin, d.SaveNum}) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        test::TypeText(edit, QStringLiteral("4\u00e9\U0001F600 -+2"));
        EXPECT_EQ(edit->text(), "42") << edit->objectName().toStdString();
    }
}

TEST_F(CamPropDlgTest, ColonTypedBeforeTheOldOneMovesIt) {
    TCamPropDlg& d = Open();
    Retype(d.IntervalMin, QStringLiteral("1:30"));
    d.IntervalMin->setCursorPosition(0);
    QTest::keyClick(d.IntervalMin, Qt::Key_Colon);
    EXPECT_EQ(d.IntervalMin->text(), ":130");
    EXPECT_EQ(d.Interval->text(), "130");
    d.IntervalMin->setCursorPosition(4);
    QTest::keyClick(d.IntervalMin, Qt::Key_Colon);
    EXPECT_EQ(d.IntervalMin->text(), "130:");
    EXPECT_EQ(d.Interval->text(), "7800");
}

TEST_F(CamPropDlgTest, SpinsStepBothFields) {
    record_.Interval = 0;
    TCamPropDlg& d = Open();
    test::ClickSpinUp(d.UpDownInterval);
    EXPECT_EQ(d.Interval->text(), "5");
    EXPECT_EQ(d.IntervalMin->text(), "0:05");
    test::ClickSpinUp(d.UpDownIntervalMin);
    EXPECT_EQ(d.Interval->text(), "10");
    EXPECT_EQ(d.IntervalMin->text(), "0:10");
}

TEST_F(CamPropDlgTest, NumberSpinPadsToTheDigitsSettingAndFeedsTheSample) {
    TCamPropDlg& d = Open();
    test::ClickSpinUp(d.SaveNumSpin);
    EXPECT_EQ(d.SaveNum->text(), "00008");
    EXPECT_EQ(d.Example->text(), dir_.file(QStringLiteral("pics/harbour00008.jpg")));
    Retype(d.SaveNum, QStringLiteral("70x000"));
    EXPECT_EQ(d.SaveNum->text(), "70000");
    EXPECT_EQ(d.SaveNumSpin->Position(), 70000);
    settings_.SaveFileDigits = 10;
    record_.SaveNum = 1999999999;
    TCamPropDlg& wide = Open();
    test::ClickSpinUp(wide.SaveNumSpin);
    EXPECT_EQ(wide.SaveNum->text(), "2000000000"); // wider than typing allows, still whole
    EXPECT_EQ(wide.SaveNumSpin->Position(), 2000000000);
}

TEST_F(CamPropDlgTest, FolderAndNameEditsFollowTheSaveCheck) {
    TCamPropDlg& d = Open();
    d.aSave->setChecked(false);
    for (QWidget* w : std::initializer_list<QWidget*>{d.FolderLabel, d.NameLabel, d.NumberLabel, d.SaveDir, d.SaveName,
                                                      d.SaveNum, d.Example, d.BrowseBtn, d.SaveNumSpin}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
    d.aSave->setChecked(true);
    EXPECT_TRUE(d.SaveDir->isEnabled());
    EXPECT_TRUE(d.SaveNumSpin->isEnabled());
}

TEST_F(CamPropDlgTest, NewCameraBaseNameFollowsTheNameUntilItsFieldIsLeft) {
    record_ = CameraRecord{};
    record_.SaveDir = dir_.file(QStringLiteral("pics/"));
    record_.SaveNum = 1;
    record_.ASave = true;
    TCamPropDlg& d = Open();
    EXPECT_TRUE(d.NameFollowsDesc);
    QTest::keyClicks(d.Desc, QStringLiteral("Pier"));
    EXPECT_EQ(d.SaveName->text(), "Pier");
    EXPECT_EQ(d.Example->text(), dir_.file(QStringLiteral("pics/Pier00001.jpg")));
    d.SaveName->setFocus();
    d.Desc->setFocus(); // entered and left
    QTest::keyClicks(d.Desc, QStringLiteral(" West"));
    EXPECT_EQ(d.Desc->text(), "Pier West");
    EXPECT_EQ(d.SaveName->text(), "Pier");

    TCamPropDlg& typed = Open();
    QTest::keyClicks(typed.Desc, QStringLiteral("Dock"));
    typed.SaveName->setFocus();
    QTest::keyClick(typed.SaveName, Qt::Key_End); // moves the caret, types nothing
    EXPECT_TRUE(typed.NameFollowsDesc);
    QTest::keyClick(typed.SaveName, Qt::Key_Backspace);
    EXPECT_FALSE(typed.NameFollowsDesc);
    QTest::keyClicks(typed.Desc, QStringLiteral("s"));
    EXPECT_EQ(typed.SaveName->text(), "Doc");
}

TEST_F(CamPropDlgTest, ExistingBaseNameDoesNotFollow) {
    TCamPropDlg& d = Open();
    QTest::keyClicks(d.Desc, QStringLiteral("2"));
    EXPECT_EQ(d.SaveName->text(), "harbour");
}

// The close check: what OK says for each kind of bad input, and where the focus goes.
TEST_F(CamPropDlgTest, CloseCheckRefusesWithItsMessages) {
    enum class Folder { Fine, Uncreatable, Unwritable };
    const struct {
        const char* what;
        const char* desc;
        const char* url;
        Folder folder;
        bool saveOn;
        const char* message; // nullptr: closes with OK
        const char* focus;
    } cases[] = {
        {"blank name", "   ", "http://h/x.jpg", Folder::Fine, true, "The camera name is required.", "Desc"},
        {"no address", "Harbour", "", Folder::Fine, true, "The web address of the picture file is required.", "URL"},
        {"name before address", "", "", Folder::Uncreatable, true, "The camera name is required.", "Desc"},
        {"folder cannot be made", "Harbour", "http://h/x.jpg", Folder::Uncreatable, true, "dir", "SaveDir"},
        // The folder field is disabled then and cannot take the focus.
        {"folder cannot be made, saving off", "Harbour", "http://h/x.jpg", Folder::Uncreatable, false, "dir", nullptr},
        {"folder takes no files", "Harbour", "http://h/x.jpg", Folder::Unwritable, true, "dir", "SaveDir"},
        {"all fine", "Harbour  ", "http://h/x.jpg", Folder::Fine, true, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        test::TempDir scratch;
        QString folder = dir_.file(QStringLiteral("pics"));
        if (c.folder == Folder::Uncreatable) {
            folder = test::UncreatableFolder(scratch.path());
        } else if (c.folder == Folder::Unwritable) {
            folder = test::UnwritableFolder(scratch.path());
        }
        record_.Desc = QString::fromLatin1(c.desc);
        record_.URL = QString::fromLatin1(c.url);
        record_.SaveDir = folder + QLatin1Char('/');
        record_.ASave = c.saveOn;
        TCamPropDlg& d = Open();
        test::ScriptedMessages messages;
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        if (!c.message) {
            EXPECT_EQ(d.result(), mrOk) << c.what;
            EXPECT_TRUE(messages.asked().isEmpty()) << c.what;
            EXPECT_EQ(d.Desc->text(), "Harbour") << c.what; // trailing blanks go
            continue;
        }
        EXPECT_TRUE(d.isVisible()) << c.what;
        EXPECT_NE(d.result(), mrOk) << c.what;
        ASSERT_EQ(messages.asked().size(), 1) << c.what;
        const platform::MessageRequest& box = messages.asked().front();
        const QString expected = QString::fromLatin1(c.message) == QLatin1String("dir")
                                     ? QStringLiteral("Cannot access the directory \"") + folder + QLatin1Char('"')
                                     : QString::fromLatin1(c.message);
        EXPECT_EQ(box.text, expected) << c.what;
        EXPECT_EQ(box.icon, platform::MsgIcon::Error) << c.what;
        EXPECT_EQ(box.buttons, unsigned(platform::MsgOk | platform::MsgHelp)) << c.what;
        EXPECT_EQ(box.owner, &d) << c.what;
        if (c.focus) {
            EXPECT_EQ(d.focusWidget()->objectName(), c.focus) << c.what;
        }
    }
}

TEST_F(CamPropDlgTest, TransportChoiceIsForStreamsAndKeptInTheSideFile) {
    const QByteArray pin(64, 'a');
    record_.CamID = 42;
    ASSERT_TRUE(CameraExtrasFile::AtPaths().Write(42, {pin, true, RtspTransport::Tcp}));
    record_.URL = QStringLiteral("http://127.0.0.1/cam.jpg");
    TCamPropDlg& d = Open();
    EXPECT_EQ(d.Transport->currentText(), "TCP");
    EXPECT_FALSE(d.Transport->isEnabled());
    Retype(d.URL, QStringLiteral("RTSP://127.0.0.1:8554/main"));
    EXPECT_TRUE(d.Transport->isEnabled());
    d.Password->setFocus();
    QTest::keyClick(d.Password, Qt::Key_Tab);
    EXPECT_EQ(d.focusWidget(), d.Transport);

    // Cancel stores nothing; OK stores the choice beside what the side file held already.
    d.Transport->setCurrentIndex(2);
    QTest::mouseClick(d.CancelButton, Qt::LeftButton);
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(42).rtspTransport, RtspTransport::Tcp);
    TCamPropDlg& again = Open();
    Retype(again.URL, QStringLiteral("rtsp://127.0.0.1:8554/main"));
    again.Transport->setFocus();
    QTest::keyClick(again.Transport, Qt::Key_Down); // TCP -> UDP
    EXPECT_EQ(again.ChosenTransport(), RtspTransport::Udp);
    QTest::mouseClick(again.OKButton, Qt::LeftButton);
    EXPECT_EQ(again.result(), mrOk);
    const CameraExtras stored = CameraExtrasFile::AtPaths().Read(42);
    EXPECT_EQ(stored, (CameraExtras{pin, true, RtspTransport::Udp}));
    EXPECT_EQ(CameraExtrasFile::AtPaths().Read(41), CameraExtras{});
}

TEST_F(CamPropDlgTest, SecureStreamsOnlyWhereTheLibrariesHaveThem) {
    record_.URL = QStringLiteral("rtsps://127.0.0.1:8322/main");
    TCamPropDlg& d = Open();
    test::ScriptedMessages messages;
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    if (RtspsSupported()) {
        EXPECT_EQ(d.result(), mrOk);
        EXPECT_TRUE(messages.asked().isEmpty());
    } else {
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_TRUE(messages.asked().front().text.contains("rtsps://"));
    }
}

TEST_F(CamPropDlgTest, BlankNameIsEmptiedInItsField) {
    record_.Desc = QStringLiteral("   ");
    TCamPropDlg& d = Open();
    test::ScriptedMessages messages;
    QTest::keyClick(d.Desc, Qt::Key_Return); // Enter presses OK
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(d.Desc->text(), "");
}

TEST_F(CamPropDlgTest, HelpInTheRefusalOpensTheDialogsHelp) {
    record_.URL.clear();
    TCamPropDlg& d = Open();
    test::ScriptedMessages messages;
    messages.answer(platform::MsgHelp);
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    EXPECT_EQ(help_, QList<int>{106});
    EXPECT_TRUE(d.isVisible());
    QTest::mouseClick(d.HelpButton, Qt::LeftButton);
    QTest::keyClick(d.URL, Qt::Key_F1);
    EXPECT_EQ(help_, (QList<int>{106, 106, 106}));
}

TEST_F(CamPropDlgTest, RefreshTimeIsKeptWithinFiveAndTheMaximum) {
    const struct {
        int typed;
        int stored;
    } cases[] = {{3, 5}, {0, 5}, {5, 5}, {9999, 9999}, {20000, 9999}, {600, 600}};
    for (const auto& c : cases) {
        record_.Interval = c.typed;
        TCamPropDlg& d = Open();
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        EXPECT_EQ(d.result(), mrOk) << c.typed;
        EXPECT_EQ(d.UpDownInterval->Position(), c.stored) << c.typed;
    }
}

TEST_F(CamPropDlgTest, CancelStillMakesTheFolder) {
    const QString folder = dir_.file(QStringLiteral("new/level"));
    record_.SaveDir = folder + QLatin1Char('/');
    record_.Desc.clear(); // no check on Cancel
    TCamPropDlg& d = Open();
    test::ScriptedMessages messages;
    QTest::keyClick(d.Desc, Qt::Key_Escape);
    EXPECT_EQ(d.result(), mrCancel);
    EXPECT_TRUE(messages.asked().isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(CamPropDlgTest, EditCopiesBackWithTheCuts) {
    SetCamPropRunnerForTest([](TCamPropDlg& d) {
        d.show();
        d.Desc->setText(QString(45, QLatin1Char('d')));
        d.SaveDir->setText(d.SaveDir->text() + QStringLiteral("sub"));
        d.Web->setText(QString(259, QLatin1Char('w')));
        d.UserID->setText(QStringLiteral("user"));
        d.Password->setText(QStringLiteral("secret"));
        d.SaveNum->setText(QStringLiteral("70000"));
        d.Interval->setText(QStringLiteral("3"));
        d.aSave->setChecked(false);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    });
    CameraRecord record = record_;
    record.CamID = 42;
    ASSERT_TRUE(EditCameraProperties(record, settings_, nullptr));
    EXPECT_EQ(record.Desc, QString(40, QLatin1Char('d')));
    EXPECT_EQ(record.SaveDir, dir_.file(QStringLiteral("pics/sub/")));
    EXPECT_EQ(record.Web.size(), 255);
    EXPECT_EQ(record.UserID, "user");
    EXPECT_EQ(record.Password, "secret");
    EXPECT_EQ(record.SaveNum, 70000);
    EXPECT_EQ(record.Interval, 5);
    EXPECT_FALSE(record.ASave);
    EXPECT_EQ(record.CamID, 42);
}

TEST_F(CamPropDlgTest, CancelLeavesTheRecordAndAnEmptyFolderStaysEmpty) {
    SetCamPropRunnerForTest([](TCamPropDlg& d) {
        d.show();
        d.Desc->setText(QStringLiteral("Changed"));
        QTest::mouseClick(d.CancelButton, Qt::LeftButton);
    });
    CameraRecord record = record_;
    EXPECT_FALSE(EditCameraProperties(record, settings_, nullptr));
    EXPECT_EQ(record.Desc, "Harbour");

    SetCamPropRunnerForTest([](TCamPropDlg& d) {
        d.show();
        d.SaveDir->clear();
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    });
    if (QFileInfo(QStringLiteral("/")).isWritable()) {
        // An empty folder puts the sample in the root; the record keeps the folder empty.
        ASSERT_TRUE(EditCameraProperties(record, settings_, nullptr));
        EXPECT_EQ(record.SaveDir, "");
    }
}

TEST_F(CamPropDlgTest, BrowseStartsInTheDefaultFolderAndTakesTheChoice) {
    record_.SaveDir.clear();
    const QString chosen = dir_.file(QStringLiteral("chosen"));
    QDir().mkpath(chosen);
    QString startedIn;
    SetDirPickRunnerForTest([&](TDirPickDlg& picker) {
        startedIn = picker.Directory();
        picker.SetDirectory(chosen);
        QTest::mouseClick(picker.OKButton, Qt::LeftButton);
    });
    TCamPropDlg& d = Open();
    QTest::mouseClick(d.BrowseBtn, Qt::LeftButton);
    EXPECT_EQ(startedIn, dir_.file(QStringLiteral("default"))); // made on the way
    EXPECT_EQ(d.SaveDir->text(), chosen + QLatin1Char('/'));
    EXPECT_EQ(d.Example->text(), chosen + QStringLiteral("/harbour00007.jpg"));
}

TEST_F(CamPropDlgTest, BrowseFallsBackToTheCurrentFolderAndCancelKeepsTheField) {
    test::TempDir scratch;
    record_.SaveDir = test::UncreatableFolder(scratch.path());
    QString startedIn;
    SetDirPickRunnerForTest([&](TDirPickDlg& picker) {
        startedIn = picker.Directory();
        QTest::mouseClick(picker.CancelButton, Qt::LeftButton);
    });
    TCamPropDlg& d = Open();
    QTest::mouseClick(d.BrowseBtn, Qt::LeftButton);
    EXPECT_EQ(startedIn, QDir::currentPath());
    EXPECT_EQ(d.SaveDir->text(), QDir::currentPath());
}

} // namespace
} // namespace vexa

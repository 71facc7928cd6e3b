// The time-lapse command's windows: the dialog's defaults and checks, the progress window with
// its Cancel, and the closing message.
#include "viewer/dialogs/TimeLapseDlg.h"

#include "tests/support/PeerProcess.h"
#include "tests/support/TestEnvironment.h"
#include "tests/viewer/imaging/TestPictures.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/storage/CameraRecord.h"

#include <QApplication>
#include <QApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace vexa {
namespace {

class TimeLapseDlgTest : public ::testing::Test {
protected:
    void TearDown() override { SetTimeLapseRunnersForTest({}, {}); }

    // `count` pictures of the camera "Porch" written today, plus one of yesterday.
    void MakePictures(int count, int size = 48) {
        for (int i = 0; i < count; ++i) {
            const QString path = dir_.file(QStringLiteral("Porch%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(EncodeJpeg(test::TexturedPicture(size * 4 / 3, size, i + 1)));
        }
        const QString old = dir_.file(QStringLiteral("Porch-yesterday.jpg"));
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush(); // a later write would stamp it again
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }

    CameraRecord Camera() const {
        CameraRecord record;
        record.Desc = QStringLiteral("Porch cam");
        record.SaveName = QStringLiteral("Porch");
        record.SaveDir = dir_.path() + QLatin1Char('/');
        return record;
    }

    test::TempDir dir_;
    test::ScriptedMessages messages_;
};

TEST_F(TimeLapseDlgTest, DefaultsAreTodayTwentyFiveAndANameInThePictureFolder) {
    MakePictures(3);
    const QDate today = QDate::currentDate();
    TTimeLapseDlg dialog(dir_.path() + QLatin1Char('/'), QStringLiteral("Porch"), QStringLiteral("Porch cam"), today);
    EXPECT_EQ(dialog.From->date(), today);
    EXPECT_EQ(dialog.To->date(), today);
    EXPECT_EQ(dialog.Fps->value(), 25);
    EXPECT_EQ(dialog.Output->text(),
              dir_.path() + QStringLiteral("/Porch cam ") + today.toString(Qt::ISODate) + QStringLiteral(".mp4"));
    EXPECT_EQ(dialog.Count->text(), QStringLiteral("3 saved pictures."));
    EXPECT_EQ(dialog.Request().pictures.size(), 3);

    // A wider range takes yesterday's picture and names the video after both days.
    dialog.From->setDate(today.addDays(-1));
    EXPECT_EQ(dialog.Request().pictures.size(), 4);
    EXPECT_TRUE(dialog.Output->text().contains(QStringLiteral(" to ")));
    // The end moved before the start drags the start along.
    dialog.To->setDate(today.addDays(-3));
    EXPECT_EQ(dialog.From->date(), today.addDays(-3));
    EXPECT_FALSE(dialog.MakeButton->isEnabled()); // nothing then
    EXPECT_EQ(dialog.Count->text(), QStringLiteral("No saved pictures on these days."));

    // A name the user typed is kept when the days change.
    dialog.To->setDate(today);
    QTest::keyClicks(dialog.Output, QStringLiteral("x"));
    const QString typed = dialog.Output->text();
    dialog.From->setDate(today);
    EXPECT_EQ(dialog.Output->text(), typed);
}

TEST_F(TimeLapseDlgTest, EveryFieldHasItsAltKey) {
    TTimeLapseDlg dialog(dir_.path(), QStringLiteral("Porch"), QStringLiteral("Porch"), QDate::currentDate());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const struct {
        Qt::Key key;
        QWidget* field;
    } cases[] = {{Qt::Key_V, dialog.Output}, {Qt::Key_S, dialog.Fps}, {Qt::Key_O, dialog.To}, {Qt::Key_F, dialog.From}};
    for (const auto& c : cases) {
        QTest::keyClick(&dialog, c.key, Qt::AltModifier);
        EXPECT_TRUE(c.field->hasFocus() || c.field->isAncestorOf(QApplication::focusWidget()))
            << c.field->objectName().toStdString();
    }
}

TEST_F(TimeLapseDlgTest, MakeRefusesAMissingFolderAndAsksBeforeReplacing) {
    MakePictures(2);
    TTimeLapseDlg dialog(dir_.path(), QStringLiteral("Porch"), QStringLiteral("Porch"), QDate::currentDate());
    dialog.show();
    dialog.Output->setText(dir_.file(QStringLiteral("no/such/folder/v.mp4")));
    dialog.MakeButton->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_TRUE(messages_.asked().back().text.contains(QStringLiteral("does not exist")));

    const QString existing = dir_.file(QStringLiteral("v.mp4"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    dialog.Output->setText(existing);
    messages_.answer(platform::MsgNo);
    dialog.MakeButton->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(messages_.asked().size(), 2);
    EXPECT_TRUE(messages_.asked().back().text.contains(QStringLiteral("Replace")));
    messages_.answer(platform::MsgYes);
    dialog.MakeButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(TimeLapseDlgTest, TheCommandCountsInTheProgressWindowAndSaysWhatWasMade) {
    MakePictures(4);
    QFile bad(dir_.file(QStringLiteral("Porch0002.jpg")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("damaged");
    bad.close();
    QString output;
    int lastValue = -1;
    SetTimeLapseRunnersForTest(
        [&](TTimeLapseDlg& dialog) {
            dialog.Fps->setValue(5);
            output = dialog.Output->text();
            dialog.MakeButton->click();
        },
        [&](TTimeLapseProgress& progress) {
            test::RunEventsUntil([&] { return progress.Finished(); }, 60000);
            lastValue = progress.Bar->value();
            EXPECT_EQ(progress.Status->text(), QStringLiteral("4 of 4 pictures"));
        });
    MakeTimeLapseFor(Camera(), QString(), nullptr);
    EXPECT_EQ(lastValue, 4);
    ASSERT_EQ(messages_.asked().size(), 1);
    const QString text = messages_.asked().front().text;
    EXPECT_TRUE(text.contains(QStringLiteral("3 pictures"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 picture could not be read"))) << text.toStdString();
    EXPECT_TRUE(QFileInfo(output).size() > 0);
}

TEST_F(TimeLapseDlgTest, CancelLeavesNoFileAndSaysNothing) {
    MakePictures(60, 240);
    QString output;
    bool cancelledEarly = false;
    SetTimeLapseRunnersForTest(
        [&](TTimeLapseDlg& dialog) {
            output = dialog.Output->text();
            dialog.MakeButton->click();
        },
        [&](TTimeLapseProgress& progress) {
            test::RunEventsUntil([&] { return progress.Bar->value() >= 1 || progress.Finished(); }, 60000);
            cancelledEarly = !progress.Finished();
            progress.CancelButton->click();
            EXPECT_FALSE(progress.CancelButton->isEnabled() && !progress.Finished());
            test::RunEventsUntil([&] { return progress.Finished(); }, 60000);
            EXPECT_TRUE(progress.Outcome().cancelled || !cancelledEarly);
        });
    MakeTimeLapseFor(Camera(), QString(), nullptr);
    if (!cancelledEarly) {
        GTEST_SKIP() << "the run ended before Cancel could be pressed";
    }
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_TRUE(messages_.asked().isEmpty());
    // Only the pictures are left: no partial video under any name.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".mp4")), QStringList());
}

TEST(TimeLapseClosingText, SaysTheFileTheCountsAndTheFailure) {
    const TimeLapseRequest request{
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, QStringLiteral("/pics/v.mp4"), 25};
    TimeLapseOutcome made;
    made.frames = 50;
    EXPECT_EQ(TimeLapseClosingText(request, made),
              QStringLiteral("/pics/v.mp4 made: 50 pictures, 2.0 seconds at 25 pictures per second."));
    made.skipped = 2;
    EXPECT_TRUE(TimeLapseClosingText(request, made)
                    .endsWith(QStringLiteral("2 pictures could not be read and were left out.")));
    TimeLapseOutcome failed;
    failed.error = QStringLiteral("None of the pictures could be read.");
    failed.skipped = 3;
    EXPECT_TRUE(TimeLapseClosingText(request, failed).startsWith(QStringLiteral("The time-lapse could not be made")));
}

} // namespace
} // namespace vexa

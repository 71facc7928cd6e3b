/*
 * Tests the list that owns the open camera windows: looking up a window and its live counters by
 * camera id, removing a window with delayed deletion, and reporting a window it does not hold.
 * Each test fills the list through AddWindow() and works with the returned reference, which stays
 * valid while the list keeps the window.
 */
#include "viewer/camera/CameraWindowList.h"
#include "tests/support/ScopedPaths.h"
#include "tests/support/TestEnvironment.h"
#include "tests/viewer/camera/CameraWindowControls.h"
#include "tests/viewer/camera/FakeCameraHost.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/paths/AppPaths.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace vexa {
namespace {

class CameraWindowListTest : public ::testing::Test {
protected:
    // The record is not put into host_.records, so counters found later can only come from the
    // window.
    TCameraForm& AddWindow(int camId, int saveNum, bool autoSave) {
        CameraRecord record;
        record.CamID = camId;
        record.SaveNum = saveNum;
        record.ASave = autoSave;
        record.VOriginal = true;
        record.SaveDir = dir_.file(QStringLiteral("pics/"));
        record.SaveName = QStringLiteral("cam");
        auto form = std::make_unique<TCameraForm>(host_);
        form->TakeCamera(record, false);
        return list_.Add(std::move(form));
    }

    test::TempDir dir_;
    test::ScopedPaths paths_{dir_.path()};
    test::FakeCameraHost host_;
    // Declared last and so destroyed first: its windows hold on to host_, and the paths rest on
    // dir_.
    CameraWindowList list_;
};

TEST_F(CameraWindowListTest, AnswersWithTheLiveCountersOfAnOpenWindow) {
    TCameraForm& form = AddWindow(5, 12, true);
    AddWindow(6, 1, false);
    test::DeliverPicture(form, EncodeJpeg(RgbPicture(8, 8), 90)); // saved as number 12
    // Switched off only after the picture has arrived, so that picture is still saved and moves
    // the number from 12 to 13.
    test::MenuItem(form, "PAutoSave")->trigger();
    const auto live = list_.LiveCountersOf(5);
    ASSERT_TRUE(live.has_value());
    EXPECT_EQ(live->SaveNum, 13);
    EXPECT_FALSE(live->ASave);
    EXPECT_FALSE(list_.LiveCountersOf(99).has_value());
    EXPECT_EQ(list_.Find(6)->CameraId(), 6);
}

TEST_F(CameraWindowListTest, RemovingReleasesTheWindowAfterTheCurrentEvent) {
    QPointer<TCameraForm> form = &AddWindow(5, 1, true);
    EXPECT_TRUE(list_.Remove(*form));
    EXPECT_EQ(list_.Find(5), nullptr);
    EXPECT_FALSE(form.isNull()) << "still inside its close handling";
    // No event loop runs in the test, so the deferred deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(CameraWindowListTest, AWindowThatIsNotListedIsReportedAndKept) {
    test::ScriptedMessages messages;
    TCameraForm stray(host_);
    EXPECT_FALSE(list_.Remove(stray));
    AddWindow(5, 1, true);
    EXPECT_FALSE(list_.Remove(stray));
    ASSERT_EQ(messages.asked().size(), 2);
    // The number tells the cases apart: 2 for an empty list, 1 when other windows are listed.
    EXPECT_EQ(messages.asked()[0].text, "MainForm lost a camera (2)");
    EXPECT_EQ(messages.asked()[1].text, "MainForm lost a camera (1)");
    EXPECT_EQ(list_.Windows().size(), 1u);
}

} // namespace
} // namespace vexa

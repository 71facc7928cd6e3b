/*
 * Checks that the gamma track bar, its step buttons and its text stay in step, and that a run of
 * moves leads to one callback. A move changes position and text at once and keeps a timer running;
 * the callback, counted in rested_, has come by the time that timer is idle. The tests drive the
 * child controls of a plain widget and read the result from GammaControls and the label.
 */
#include "viewer/camera/GammaControls.h"

#include "tests/support/PeerProcess.h"
#include "tests/support/WindowControls.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/NTrackBar.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace vexa {
namespace {

using test::Control;

class GammaControlsTest : public ::testing::Test {
protected:
    TNTrackBar* TrackBar() const { return Control<TNTrackBar>(window_, "BNTrackBar"); }
    QString Text() const { return Control<QLabel>(window_, "Label1")->text(); }
    bool Resting() const { return !Control<QTimer>(window_, "Timer1")->isActive(); }

    QWidget window_;
    int rested_ = 0;
    // Declared last because it is built on window_ and its callback writes rested_: both must
    // exist before it and outlive it.
    GammaControls gamma_{window_, [this] { ++rested_; }};
};

// Dragging stays smooth: the text follows every move, the picture only the position it rests at.
TEST_F(GammaControlsTest, MovesShowTheirTextAtOnceAndAreAppliedOnceTheyRest) {
    TrackBar()->setPosition(120);
    TrackBar()->setPosition(135);
    // The text is the position divided by 100 with two decimals, so 135 reads 1.35.
    EXPECT_EQ(Text(), "1.35");
    EXPECT_EQ(gamma_.Position(), 135);
    EXPECT_EQ(rested_, 0);
    ASSERT_TRUE(test::RunEventsUntil([&] { return Resting(); }, 5000));
    EXPECT_EQ(rested_, 1) << "one application for the moves in a row";

    // One step up from 135 gives 136; two steps down then give 134.
    emit Control<TInsetButton>(window_, "InsetButton3")->OnClick();
    EXPECT_EQ(gamma_.Position(), 136);
    emit Control<TInsetButton>(window_, "InsetButton2")->OnClick();
    emit Control<TInsetButton>(window_, "InsetButton2")->OnClick();
    EXPECT_EQ(gamma_.Position(), 134);
    EXPECT_EQ(Text(), "1.34");
}

TEST_F(GammaControlsTest, ANewPictureStartsNeutralUnlessTheLockIsDown) {
    TrackBar()->setPosition(150);
    ASSERT_TRUE(test::RunEventsUntil([&] { return Resting(); }, 5000));
    gamma_.ResetUnlessLocked();
    EXPECT_EQ(gamma_.Position(), 100);
    EXPECT_EQ(Text(), "1.00");
    EXPECT_TRUE(Resting()) << "the reset is no move of the user's";

    TrackBar()->setPosition(150);
    Control<TInsetButton>(window_, "BrightnessLockBtn")->setDown(true);
    gamma_.ResetUnlessLocked();
    EXPECT_EQ(gamma_.Position(), 150);
}

TEST_F(GammaControlsTest, TheStepButtonAndTextFollowTheTrackBar) {
    gamma_.Place(222);
    EXPECT_EQ(TrackBar()->width(), 222);
    // With a width of 222 the step button starts 44 pixels further right, and the text another 22
    // after it.
    EXPECT_EQ(Control<TInsetButton>(window_, "InsetButton3")->x(), 266);
    EXPECT_EQ(Control<QLabel>(window_, "Label1")->x(), 288);
    gamma_.Place(-5);
    EXPECT_EQ(TrackBar()->width(), 0) << "a window too narrow for the track bar";
}

} // namespace
} // namespace vexa

#include "platform/gui/WindowBounds.h"
#include "platform/gui/Metrics.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

TEST(WindowBounds, ClassicFramesAroundTheClient) {
    // A 385 x 369 sizeable window has a 377 x 343 client below an 18-pixel caption.
    const QRect outer(100, 50, 385, 369);
    EXPECT_EQ(ClientFromOuter(outer), QRect(104, 72, 377, 343));
    EXPECT_EQ(ClientFromOuter(outer, FrameKind::Dialog), QRect(103, 71, 379, 345));
    for (FrameKind kind : {FrameKind::Sizeable, FrameKind::Dialog}) {
        EXPECT_EQ(OuterFromClient(ClientFromOuter(outer, kind), kind), outer);
    }
}

TEST(WindowBounds, WidgetPlacedByOuterBoundsReportsThemBack) {
    QWidget window;
    SetOuterBounds(&window, QRect(10, 20, 328, 316));
    EXPECT_EQ(window.size(), QSize(320, 290));
    EXPECT_EQ(OuterBounds(&window), QRect(10, 20, 328, 316));
}

TEST(Metrics, ClassicValuesAndARealMenuHeight) {
    EXPECT_EQ(platform::SystemMetric(platform::Metric::CxFrame), 4);
    EXPECT_EQ(platform::SystemMetric(platform::Metric::CyCaption), 18);
    EXPECT_EQ(platform::SystemMetric(platform::Metric::CxDlgFrame), 3);
    EXPECT_GT(platform::SystemMetric(platform::Metric::CyMenu), 10);
}

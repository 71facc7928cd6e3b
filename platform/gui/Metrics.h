#pragma once

class QWidget;

namespace platform {

// Classic 96-dpi system metrics. Window bounds that the viewer stores are outer bounds: the
// client geometry plus this virtual frame, so stored sizes mean the same on every desktop.
enum class Metric {
    CxFrame,
    CyFrame,
    CyCaption,
    CxSize,
    CySize,
    CxSmSize,
    CySmSize,
    CxDlgFrame,
    CyDlgFrame,
    CyMenu,
};

int SystemMetric(Metric metric);

// Pixels per inch of the screen the widget is on (the primary screen without a widget).
int PixelsPerInch(const QWidget* widget = nullptr);

// Scales a 96-dpi pixel size to the widget's screen, rounded to the nearest integer.
int ScaleToScreen(int pixels96, const QWidget* widget = nullptr);

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The primary screen's full size.
ScreenSize PrimaryScreenSize();

} // namespace platform

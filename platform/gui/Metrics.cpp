#include "platform/gui/Metrics.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace platform {

int SystemMetric(Metric metric) {
    switch (metric) {
    case Metric::CxFrame:
    case Metric::CyFrame:
        return 4;
    case Metric::CyCaption:
    case Metric::CxSize:
    case Metric::CySize:
        return 18;
    case Metric::CxSmSize:
    case Metric::CySmSize:
        return 12;
    case Metric::CxDlgFrame:
    case Metric::CyDlgFrame:
        return 3;
    case Metric::CyMenu: {
        // An empty menu bar measures nothing: ask one that holds a menu, as every real one does.
        QMenuBar bar;
        bar.addMenu(QStringLiteral("&File"));
        return bar.sizeHint().height();
    }
    }
    return 0;
}

int PixelsPerInch(const QWidget* widget) {
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return 96;
    }
    return static_cast<int>(std::lround(screen->logicalDotsPerInch()));
}

int ScaleToScreen(int pixels96, const QWidget* widget) {
    return static_cast<int>(std::lround(pixels96 * PixelsPerInch(widget) / 96.0));
}

ScreenSize PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return {};
    }
    const QRect r = screen->geometry();
    return {r.width(), r.height()};
}

} // namespace platform

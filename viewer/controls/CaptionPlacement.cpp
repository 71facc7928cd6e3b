#include "viewer/controls/CaptionPlacement.h"

#include "platform/gui/Metrics.h"

#include <QDialog>
#include <QWidget>

namespace vexa {

using platform::Metric;
using platform::SystemMetric;

CaptionMetrics CaptionPlacement(TFormBorderStyle style, const TBorderIcons& icons) {
    CaptionMetrics m;
    switch (style) {
    case TFormBorderStyle::ToolWindow:
    case TFormBorderStyle::SizeToolWin: {
        const bool fixed = style == TFormBorderStyle::ToolWindow;
        m.right = SystemMetric(fixed ? Metric::CxDlgFrame : Metric::CxFrame);
        if (icons.systemMenu) {
            m.right += SystemMetric(Metric::CxSmSize);
        }
        m.top = SystemMetric(fixed ? Metric::CyDlgFrame : Metric::CyFrame);
        m.width = SystemMetric(Metric::CxSmSize);
        m.height = SystemMetric(Metric::CySmSize);
        break;
    }
    case TFormBorderStyle::Single:
    case TFormBorderStyle::Sizeable:
    case TFormBorderStyle::Dialog:
        m.right = SystemMetric(style == TFormBorderStyle::Single ? Metric::CyDlgFrame : Metric::CxFrame);
        if (icons.systemMenu) {
            m.right += SystemMetric(Metric::CxSize);
            if (style != TFormBorderStyle::Dialog && (icons.minimize || icons.maximize)) {
                m.right += 2 * SystemMetric(Metric::CxSize);
            } else if (icons.help) {
                m.right += SystemMetric(Metric::CxSize);
            }
        }
        m.top = SystemMetric(style == TFormBorderStyle::Sizeable ? Metric::CyFrame : Metric::CyDlgFrame);
        m.width = SystemMetric(Metric::CxSize);
        m.height = SystemMetric(Metric::CySize);
        break;
    case TFormBorderStyle::None:
        m = {10, 10, 10, 10};
        break;
    }
    return m;
}

QRect CaptionBtnRect(int formWidth, const CaptionMetrics& m, int gap, int index) {
    const int left = formWidth - m.right - (gap + m.width - 2) * index - m.width - gap + 4;
    return {left, m.top + 2, m.width - 2, m.height - 4};
}

TFormBorderStyle BorderStyleOf(const QWidget& form) {
    const Qt::WindowFlags flags = form.windowFlags();
    const bool fixed = form.minimumSize() == form.maximumSize();
    if (flags & Qt::FramelessWindowHint) {
        return TFormBorderStyle::None;
    }
    if ((flags & Qt::WindowType_Mask) == Qt::Tool) {
        return fixed ? TFormBorderStyle::ToolWindow : TFormBorderStyle::SizeToolWin;
    }
    if (fixed) {
        return qobject_cast<const QDialog*>(&form) ? TFormBorderStyle::Dialog : TFormBorderStyle::Single;
    }
    return TFormBorderStyle::Sizeable;
}

TBorderIcons BorderIconsOf(const QWidget& form) {
    const Qt::WindowFlags flags = form.windowFlags();
    TBorderIcons icons;
    if (flags & Qt::CustomizeWindowHint) {
        icons.systemMenu = (flags & Qt::WindowSystemMenuHint) != 0;
        icons.minimize = (flags & Qt::WindowMinimizeButtonHint) != 0;
        icons.maximize = (flags & Qt::WindowMaximizeButtonHint) != 0;
        icons.help = (flags & Qt::WindowContextHelpButtonHint) != 0;
    } else {
        const bool dialog = qobject_cast<const QDialog*>(&form) != nullptr;
        icons.minimize = !dialog;
        icons.maximize = !dialog;
        icons.help = (flags & Qt::WindowContextHelpButtonHint) != 0;
    }
    return icons;
}

} // namespace vexa

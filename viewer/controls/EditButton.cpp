#include "viewer/controls/EditButton.h"

#include <QPainter>

namespace vexa {

bool WantsFocusMove(const QWidget* control) {
    return control && (control->focusPolicy() & Qt::TabFocus) && control->isEnabled() && control->isVisible() &&
           !control->hasFocus();
}

TEditButton::TEditButton(QWidget* parent) : TInsetButton(parent) {
    resize(21, 21);
    setTabStop(false);
    setShowFocus(false);
}

void TEditButton::ClickStep() {
    if (WantsFocusMove(focusControl_)) {
        focusControl_->setFocus(Qt::OtherFocusReason);
    }
}

void TEditButton::PaintFrame(QPainter& p, const BevelColors& c, bool sunken) {
    const int w = width();
    const int h = height();
    // The edit box's sunken border carried on: shadow and black above, 3D light and highlight below.
    HLine(p, 0, w - 2, 0, c.shadow);
    HLine(p, 0, w - 3, 1, c.black);
    VLine(p, w - 1, 0, h - 1, c.highlight);
    HLine(p, 0, w - 1, h - 1, c.highlight);
    VLine(p, w - 2, 1, h - 2, c.light3d);
    HLine(p, 0, w - 2, h - 2, c.light3d);
    // The face, inset by two pixels from the right and from top and bottom.
    p.fillRect(0, 2, w - 2, h - 4, Color());
    if (!sunken) {
        HLine(p, 0, w - 4, 2, c.highlight);
        VLine(p, 0, 2, h - 4, c.highlight);
        HLine(p, 0, w - 3, h - 3, c.shadow);
        VLine(p, w - 3, 2, h - 3, c.shadow);
    } else {
        OutlineRect(p, 0, 2, w - 3, h - 3, c.shadow);
    }
}

} // namespace vexa

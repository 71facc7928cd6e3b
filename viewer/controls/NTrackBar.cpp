#include "viewer/controls/NTrackBar.h"

#include "viewer/controls/ControlPaint.h"
#include "viewer/controls/TrackGeometry.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace vexa {

TNTrackBar::TNTrackBar(QWidget* parent) : QWidget(parent) {
    resize(100, 16);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TNTrackBar::change(int value) {
    value = std::clamp(value, min_, max_);
    if (value == position_) {
        return;
    }
    position_ = value;
    update();
    emit OnChange(this);
}

void TNTrackBar::setPosition(int value) {
    change(value);
}

void TNTrackBar::setMin(int value) {
    if (value == min_ || value > max_) {
        return;
    }
    min_ = value;
    position_ = std::max(position_, min_);
    update();
}

void TNTrackBar::setMax(int value) {
    if (value == max_ || value < min_) {
        return;
    }
    max_ = value;
    position_ = std::min(position_, max_);
    update();
}

void TNTrackBar::setShowFocus(bool value) {
    showFocus_ = value;
    update();
}

void TNTrackBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        change(TrackValueFromX(event->position().toPoint().x(), width(), height(), min_, max_));
        dragging_ = true;
        setFocus(Qt::MouseFocusReason);
    }
    QWidget::mousePressEvent(event);
}

void TNTrackBar::mouseMoveEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    if (dragging_ && x > 0 && x < width()) {
        change(TrackValueFromX(x, width(), height(), min_, max_));
    }
    QWidget::mouseMoveEvent(event);
}

void TNTrackBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
    }
    QWidget::mouseReleaseEvent(event);
}

void TNTrackBar::keyPressEvent(QKeyEvent* event) {
    // Wide arithmetic, so that a step past the int range still clamps instead of wrapping.
    long long v = position_;
    switch (event->key()) {
    case Qt::Key_PageUp:
        v += 10;
        break;
    case Qt::Key_PageDown:
        v -= 10;
        break;
    case Qt::Key_End:
        v = max_;
        break;
    case Qt::Key_Home:
        v = min_;
        break;
    case Qt::Key_Up:
    case Qt::Key_Right:
        v += 1;
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        v -= 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // The arrow and page keys belong to the track bar, also inside dialogs.
    event->accept();
    change(static_cast<int>(std::clamp<long long>(v, min_, max_)));
}

void TNTrackBar::focusInEvent(QFocusEvent* event) {
    if (showFocus_) {
        update();
    }
    QWidget::focusInEvent(event);
}

void TNTrackBar::focusOutEvent(QFocusEvent* event) {
    if (showFocus_) {
        update();
    }
    QWidget::focusOutEvent(event);
}

void TNTrackBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        rebuildGroove();
        update();
    }
    QWidget::changeEvent(event);
}

void TNTrackBar::rebuildGroove() {
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0) {
        groove_ = QPixmap();
        return;
    }
    const BevelColors c = BevelColorsOf(*this);
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(GrooveBandColor(kGrooveBands - 1));
    QPainter p(&img);
    HLine(p, 0, w - 1, 0, c.shadow);
    VLine(p, 0, 0, h - 1, c.shadow);
    HLine(p, 0, w - 1, h - 1, c.highlight);
    VLine(p, w - 1, 0, h - 1, c.highlight);
    const int bw = GrooveBandWidth(w);
    for (int i = 0, x = 1; i < kGrooveBands && x < w - 1; ++i, x += bw) {
        p.fillRect(x, 1, std::min(bw, w - 1 - x), h - 2, GrooveBandColor(i));
    }
    p.end();
    groove_ = QPixmap::fromImage(img);
}

void TNTrackBar::resizeEvent(QResizeEvent* event) {
    rebuildGroove();
    QWidget::resizeEvent(event);
}

void TNTrackBar::paintEvent(QPaintEvent*) {
    if (groove_.size() != size()) {
        rebuildGroove();
    }
    QPainter p(this);
    p.drawPixmap(0, 0, groove_);
    const BevelColors c = BevelColorsOf(*this);
    const int h = height();
    const int t = TrackThumbWidth(h);
    if (t <= 0) {
        return;
    }
    const int b = TrackThumbLeft(position_, min_, max_, width(), h);
    p.fillRect(b, 1, t, h - 2, c.face);
    VLine(p, b, 1, h - 2, c.highlight);
    HLine(p, b, b + t - 1, 1, c.highlight);
    VLine(p, b + t - 1, 1, h - 2, c.shadow);
    HLine(p, b, b + t - 1, h - 2, c.shadow);
    if (hasFocus() && showFocus_) {
        FocusRect(p, b + 2, 3, b + t - 3, t - 1, c.text);
    }
}

} // namespace vexa

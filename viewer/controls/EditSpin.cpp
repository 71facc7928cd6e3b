#include "viewer/controls/EditSpin.h"

#include "viewer/controls/ControlPaint.h"
#include "viewer/controls/EditButton.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vexa {

SpinHalf SpinHalfAt(int x, int y, int w, int h) {
    if (w <= 0) {
        return SpinHalf::Up;
    }
    return y > h - (static_cast<double>(h) / w) * x ? SpinHalf::Down : SpinHalf::Up;
}

namespace {

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

} // namespace

QPoint SpinUpArrowAt(int w, int h, bool pressed) {
    const int off = pressed ? 1 : 0;
    return {Round(w / 4.0 - 3) + 1 + off, Round(h / 4.0 - 3) + 2 + off};
}

QPoint SpinDownArrowAt(int w, int h, bool pressed) {
    const int off = pressed ? 1 : 0;
    return {Round(3.0 * w / 4.0 - 3) - 3 + off, Round(3.0 * h / 4.0 - 3) - 3 + off};
}

int SpinStep(int position, int increment, SpinHalf half, int min, int max) {
    // Wide arithmetic: a large range (picture numbers go up to 2,000,000,000) must not wrap.
    long long v = position;
    if (half == SpinHalf::Up) {
        v += increment;
    } else if (half == SpinHalf::Down) {
        v -= increment;
    }
    if (v > max) {
        v = max;
    } else if (v < min) {
        v = min;
    }
    return static_cast<int>(v);
}

namespace {

// The arrow pictures: a small black triangle on a transparent ground.
QImage ArrowPicture(bool up) {
    QImage img(7, 4, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int row = 0; row < 4; ++row) {
        const int y = up ? row : 3 - row;
        for (int x = 3 - row; x <= 3 + row; ++x) {
            img.setPixelColor(x, y, Qt::black);
        }
    }
    return img;
}

const QImage& SpinUpPicture() {
    static const QImage img = ArrowPicture(true);
    return img;
}

const QImage& SpinDownPicture() {
    static const QImage img = ArrowPicture(false);
    return img;
}

// Pixels of the two triangles, seen from the drawn diagonal from (0, h-3) to (w-3, 1).
int DiagonalSide(int x, int y, int w, int h) {
    return (w - 3) * (y - (h - 3)) + (h - 4) * x;
}

void DiagonalLine(QPainter& p, int x0, int y0, int x1, int y1, const QColor& color) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (true) {
        p.fillRect(x0, y0, 1, 1, color);
        if (x0 == x1 && y0 == y1) {
            break;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

QPixmap DrawSpin(int w, int h, SpinHalf pressed, const BevelColors& c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c.face);
    QPainter p(&img);
    HLine(p, 0, w - 2, 0, c.shadow);
    VLine(p, w - 1, 0, h - 1, c.highlight);
    HLine(p, 0, w - 1, h - 1, c.highlight);
    VLine(p, w - 2, 1, h - 2, c.light3d);
    HLine(p, 0, w - 2, h - 2, c.light3d);

    // Bevels along each triangle's outer edges: sunken for the pressed half, raised otherwise.
    const QColor up = pressed == SpinHalf::Up ? c.shadow : c.highlight;
    const QColor down = pressed == SpinHalf::Down ? c.shadow : c.highlight;
    for (int x = 1; x <= w - 4; ++x) {
        if (DiagonalSide(x, 2, w, h) < 0) {
            p.fillRect(x, 2, 1, 1, up);
        }
        if (DiagonalSide(x, h - 4, w, h) > 0) {
            p.fillRect(x, h - 4, 1, 1, down);
        }
    }
    for (int y = 2; y <= h - 4; ++y) {
        if (DiagonalSide(1, y, w, h) < 0) {
            p.fillRect(1, y, 1, 1, up);
        }
        if (DiagonalSide(w - 4, y, w, h) > 0) {
            p.fillRect(w - 4, y, 1, 1, down);
        }
    }
    p.drawImage(SpinUpArrowAt(w, h, pressed == SpinHalf::Up), SpinUpPicture());
    p.drawImage(SpinDownArrowAt(w, h, pressed == SpinHalf::Down), SpinDownPicture());
    OutlineRect(p, 0, 1, w - 3, h - 3, c.black);
    DiagonalLine(p, 0, h - 3, w - 3, 1, c.black);
    p.end();
    return QPixmap::fromImage(img);
}

} // namespace

TEditSpin::TEditSpin(QWidget* parent) : QWidget(parent) {
    resize(20, 21);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setInterval(kFirstRepeatMs);
    connect(&timer_, &QTimer::timeout, this, &TEditSpin::RepeatTimerTimer);
}

void TEditSpin::step(SpinHalf half) {
    position_ = SpinStep(position_, increment_, half, min_, max_);
}

void TEditSpin::RepeatTimerTimer() {
    timer_.setInterval(kRepeatMs);
    step(pressed_ != SpinHalf::None && mouseCaptured_ ? pressed_ : SpinHalf::None);
    emit OnClick();
}

void TEditSpin::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    mouseCaptured_ = true;
    pressed_ = first_ = SpinHalfAt(p.x(), p.y(), width(), height());
    update();
    timer_.start(kFirstRepeatMs);
    step(pressed_);
    QPointer<TEditSpin> self(this);
    emit OnClick();
    if (self && WantsFocusMove(focusControl_)) {
        focusControl_->setFocus(Qt::OtherFocusReason);
    }
}

void TEditSpin::mouseMoveEvent(QMouseEvent* event) {
    if (!mouseCaptured_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    SpinHalf now = SpinHalf::None;
    if (rect().contains(p) && SpinHalfAt(p.x(), p.y(), width(), height()) == first_) {
        now = first_;
    }
    if (now != pressed_) {
        pressed_ = now;
        update();
    }
}

void TEditSpin::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !mouseCaptured_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    mouseCaptured_ = false;
    timer_.stop();
    pressed_ = first_ = SpinHalf::None;
    update();
}

void TEditSpin::rebuildImages() {
    const BevelColors c = BevelColorsOf(*this);
    images_[0] = DrawSpin(width(), height(), SpinHalf::None, c);
    images_[1] = DrawSpin(width(), height(), SpinHalf::Up, c);
    images_[2] = DrawSpin(width(), height(), SpinHalf::Down, c);
}

void TEditSpin::resizeEvent(QResizeEvent* event) {
    rebuildImages();
    QWidget::resizeEvent(event);
}

void TEditSpin::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        rebuildImages();
        update();
    }
    QWidget::changeEvent(event);
}

void TEditSpin::paintEvent(QPaintEvent*) {
    if (images_[0].size() != size()) {
        rebuildImages();
    }
    const int index = pressed_ == SpinHalf::Up ? 1 : pressed_ == SpinHalf::Down ? 2 : 0;
    QPainter p(this);
    p.drawPixmap(0, 0, images_[index]);
}

} // namespace vexa

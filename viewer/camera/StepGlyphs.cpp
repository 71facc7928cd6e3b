#include "viewer/camera/StepGlyphs.h"

#include <QPainter>
#include <QPolygon>

namespace vexa {

namespace {

// Glyph strips are made transparent on their bottom-left colour, so the background is a colour
// that the shape itself never uses at that corner.
constexpr QRgb kBackground = qRgb(255, 0, 255);

QPixmap BlankGlyph(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(QColor::fromRgb(kBackground));
    return pixmap;
}

} // namespace

QPixmap StepGlyph(StepDirection direction) {
    QPixmap pixmap = BlankGlyph(8, 8);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QPolygon triangle;
    if (direction == StepDirection::Left) {
        triangle << QPoint(5, 0) << QPoint(5, 7) << QPoint(1, 4) << QPoint(1, 3);
    } else {
        triangle << QPoint(2, 0) << QPoint(2, 7) << QPoint(6, 4) << QPoint(6, 3);
    }
    painter.drawPolygon(triangle);
    return pixmap;
}

QPixmap LockGlyph() {
    QPixmap pixmap = BlankGlyph(10, 11);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(2, 0, 5, 5); // the shackle
    // The bottom row stays background: it is the transparent colour.
    painter.fillRect(1, 5, 8, 5, Qt::black);
    painter.fillRect(4, 6, 2, 2, QColor(255, 255, 0));
    return pixmap;
}

} // namespace vexa

#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QWidget;

namespace vexa::test {

// The widget as it paints now, at one device pixel per logical pixel.
QImage Grab(QWidget& widget);

// The bounding box of the pixels inside area that differ from background (null if none).
QRect InkBox(const QImage& image, const QRect& area, const QColor& background);

// The bounding box of the pixels inside area that have exactly the ink colour (null if none).
QRect InkBoxOf(const QImage& image, const QRect& area, const QColor& ink);

} // namespace vexa::test

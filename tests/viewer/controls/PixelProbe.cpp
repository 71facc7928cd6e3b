#include "tests/viewer/controls/PixelProbe.h"

#include <QPixmap>
#include <QWidget>

namespace vexa::test {

QImage Grab(QWidget& widget) {
    QPixmap pm = widget.grab();
    pm.setDevicePixelRatio(1);
    return pm.toImage().convertToFormat(QImage::Format_RGB32);
}

QRect InkBox(const QImage& image, const QRect& area, const QColor& background) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != background) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

QRect InkBoxOf(const QImage& image, const QRect& area, const QColor& ink) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) == ink) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

} // namespace vexa::test

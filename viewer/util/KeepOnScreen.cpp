#include "viewer/util/KeepOnScreen.h"

namespace vexa {

QRect KeepOnScreen(const QRect& bounds, const QSize& screen) {
    int top = bounds.top();
    int left = bounds.left();
    const int height = bounds.height();
    const int width = bounds.width();
    if (top + height > screen.height()) {
        top = screen.height() - height;
    }
    if (left + width > screen.width()) {
        left = screen.width() - width;
    }
    if (top < 0) {
        top = 0;
    }
    if (left < 0) {
        left = 0;
    }
    return QRect(left, top, width, height);
}

} // namespace vexa

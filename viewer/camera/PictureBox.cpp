#include "viewer/camera/PictureBox.h"

#include <QPaintEvent>
#include <QPainter>

namespace vexa {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (OnPaint) {
        OnPaint(painter, event->rect());
    }
}

} // namespace vexa

#include "installer/kit/KitButton.h"

#include "installer/kit/KitFlavor.h"
#include "installer/kit/KitResources.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <initializer_list>

namespace installer {
namespace {

// Lines from point to point, each end point left out, as the button's drawing is laid out.
void Polyline(QPainter& painter, std::initializer_list<QPoint> points) {
    const QPoint* previous = nullptr;
    for (const QPoint& point : points) {
        if (previous) {
            const QPoint d = point - *previous;
            const QPoint step((d.x() > 0) - (d.x() < 0), (d.y() > 0) - (d.y() < 0));
            if (d != QPoint(0, 0)) {
                painter.drawLine(*previous, point - step);
            }
        }
        previous = &point;
    }
}

void DrawFocusFrame(QPainter& painter, QRect item) {
    const QRect inner = item.adjusted(5, 5, -5, -5);
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inner.adjusted(0, 0, -1, -1));
}

} // namespace

void DrawButton(QPainter& painter, QSize size, const QString& caption, const QFont& font, const ButtonLook& look) {
    const int r = size.width();
    const int b = size.height();
    QRect item(0, 0, r, b);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(QPoint(1, 1), QPoint(r - 2, b - 2)), KitFace());
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(1, 1, r - 3, b - 3);
    painter.setPen(KitShadow());
    Polyline(painter, {{0, b - 1}, {0, 0}, {r, 0}});
    if (look.pressed) {
        Polyline(painter, {{2, b - 3}, {2, 2}, {r - 2, 2}});
        painter.setPen(Qt::white);
        Polyline(painter, {{1, b - 1}, {r - 1, b - 1}, {r - 1, 0}});
        item.translate(1, 1);
    } else {
        Polyline(painter, {{2, b - 3}, {r - 3, b - 3}, {r - 3, 1}});
        painter.setPen(Qt::white);
        Polyline(painter, {{1, b - 1}, {r - 1, b - 1}, {r - 1, 0}});
        Polyline(painter, {{2, b - 4}, {2, 2}, {r - 3, 2}});
    }
    painter.setFont(font);
    const QFontMetrics metrics(font);
    QRect measured = metrics.boundingRect(item, Qt::TextSingleLine, caption);
    measured.moveTopLeft(item.topLeft());
    const int measuredRight = measured.left() + measured.width();
    const int measuredBottom = measured.top() + measured.height();
    measured.translate((item.left() + item.width() - measuredRight) / 2,
                       (item.top() + item.height() - measuredBottom) / 2);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    if (look.disabled && !look.pressed && !look.focused) {
        painter.setPen(Qt::white);
        painter.drawText(measured.translated(1, 1), flags, caption);
        painter.setPen(KitShadow());
        painter.drawText(measured, flags, caption);
    } else {
        painter.setPen(Qt::black);
        painter.drawText(measured, flags, caption);
    }
    if (look.focused && look.tabStop) {
        DrawFocusFrame(painter, item);
    }
    painter.restore();
}

KitButton::KitButton(const KitFlavor& flavor, int commandId, const QString& caption, QWidget* parent)
    : QAbstractButton(parent), commandId_(commandId) {
    setText(caption);
    setProperty("windowClass", QString::fromLatin1(flavor.buttonClass));
    setFocusPolicy(Qt::StrongFocus);
}

void KitButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawButton(painter, size(), text(), font(),
               ButtonLook{isDown(), !isEnabled(), hasFocus(), focusPolicy() != Qt::NoFocus});
}

void KitButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // A quick second click is a second press, as on the system button.
    mousePressEvent(event);
}

void KitButton::keyPressEvent(QKeyEvent* event) {
    // Enter goes on to the window, which presses this button or the window's default one.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

KitButton* CreateButton(const KitFlavor& flavor, QWidget* parent, int commandId, const QString& caption, QRect place,
                        bool bold) {
    auto* button = new KitButton(flavor, commandId, caption, parent);
    button->setFont(bold ? BoldFont() : NormalFont());
    button->setGeometry(place);
    button->show();
    return button;
}

} // namespace installer

#include "installer/kit/KitMainWindow.h"

#include "installer/kit/KitButton.h"
#include "installer/kit/KitResources.h"
#include "installer/kit/Presses.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

namespace installer {

KitMainWindow::KitMainWindow(QWidget* parent, const QString& windowClass, const QString& name, const QString& title)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setProperty("windowClass", windowClass);
    setObjectName(name);
    setWindowTitle(title);
    setWindowIcon(MainIcon());
    setFont(NormalFont());
}

void KitMainWindow::paintHeading(QPainter& painter, const LayoutRecord& upper, const LayoutRecord& lower,
                                 const LayoutRecord& icon, const LayoutRecord& title, const QString& heading) {
    painter.fillRect(rect().adjusted(0, 0, 1, 1), KitGrey());
    DrawEtchedFrame(painter, upper.edges());
    DrawEtchedFrame(painter, lower.edges());
    MainIcon().paint(&painter, QRect(icon.at(), QSize(32, 32)));
    painter.setPen(KitNavy());
    painter.setFont(KitFont(24));
    DrawTextFitted(painter, title.at(), upper.c - 4, heading);
    painter.setFont(NormalFont());
    painter.setPen(Qt::black);
}

void KitMainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!handedOver_) {
        emit ended();
    }
}

bool KitMainWindow::focusNextPrevChild(bool next) {
    focus_.step(this, focusCycle(), next);
    return true;
}

void KitMainWindow::changeEvent(QEvent* event) {
    focus_.activationChanged(this, event);
    QWidget::changeEvent(event);
}

void KitMainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ArmPresses(this);
}

void KitMainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A focused push button takes Enter for itself, as on the desktop's own dialogs.
    auto* focused = qobject_cast<KitButton*>(focusWidget());
    KitButton* target = focused ? focused : default_;
    if (target && target->isEnabled() && target->isVisible()) {
        target->click();
    }
}

QRect WidenedToText(const QWidget* control, const LayoutRecord& place, int right) {
    QRect geometry = place.box();
    geometry.setWidth(std::min(std::max(geometry.width(), control->sizeHint().width()), right - place.a));
    return geometry;
}

} // namespace installer

#pragma once

#include "installer/kit/KeptFocus.h"
#include "installer/kit/Layout.h"

#include <QList>
#include <QWidget>

class QPainter;

namespace installer {

class KitButton;

// What setup's and uninstall's main windows share: the window, its heading, the Tab cycle, the
// focus kept across activation, and the end of the program when it is closed before its work
// handed over to the next window.
class KitMainWindow : public QWidget {
    Q_OBJECT
signals:
    // The program is to end.
    void ended();

protected:
    KitMainWindow(QWidget* parent, const QString& windowClass, const QString& name, const QString& title);

    // The controls in Tab order.
    virtual QList<QWidget*> focusCycle() const = 0;
    // The work went on to another window: closing no longer ends the program.
    void handOver() { handedOver_ = true; }
    bool handedOver() const { return handedOver_; }
    KeptFocus& keptFocus() { return focus_; }
    // The button that Enter presses unless the focus is on another push button.
    void setDefaultButton(KitButton* button) { default_ = button; }

    // Background, the two etched frames, the icon and the navy title; leaves the painter with
    // the normal font in black.
    void paintHeading(QPainter& painter, const LayoutRecord& upper, const LayoutRecord& lower, const LayoutRecord& icon,
                      const LayoutRecord& title, const QString& heading);

    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    KeptFocus focus_;
    KitButton* default_ = nullptr;
    bool handedOver_ = false;
};

// The place of a check box or radio button, widened to its whole text in the desktop's font
// but ending before x = `right`.
QRect WidenedToText(const QWidget* control, const LayoutRecord& place, int right);

} // namespace installer

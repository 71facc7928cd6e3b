#include "viewer/startup/TopForm.h"

#include <QWidget>

namespace vexa {

TTopForm::TTopForm(std::function<QWidget*()> mainWindow, std::function<bool()> inTray, QObject* parent)
    : QObject(parent), mainWindow_(std::move(mainWindow)), inTray_(std::move(inTray)) {
    setObjectName(QStringLiteral("Top"));
}

void TTopForm::restoreRequest() {
    if (restoreHidden_ && restoreHidden_()) {
        return;
    }
    QWidget* main = mainWindow_ ? mainWindow_() : nullptr;
    if (!main || (inTray_ && inTray_())) {
        return;
    }
    if (main->isMinimized()) {
        main->setWindowState((main->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        main->showNormal();
    }
    main->raise();
    main->activateWindow();
}

} // namespace vexa

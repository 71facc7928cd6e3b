#include "installer/kit/FinishedWindow.h"

#include "installer/kit/KeptFocus.h"
#include "installer/kit/KitButton.h"
#include "installer/kit/KitFlavor.h"
#include "installer/kit/KitResources.h"
#include "installer/kit/Presses.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

namespace installer {

FinishedWindow::FinishedWindow(const KitFlavor& flavor, const QString& path)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      flavor_(flavor), path_(path), shortForm_(flavor.uninstall && path.isEmpty()), layout_{{{0, 0, 372, 161},
                                                                                             {5, 6, 361, 99},
                                                                                             {286, 106, 75, 25},
                                                                                             {0, 16, 0, 0},
                                                                                             {0, 41, 0, 0},
                                                                                             {13, 60, 0, 0},
                                                                                             {13, 76, 356, 98}}} {
    if (shortForm_) {
        layout_[0].d = 104;
        layout_[1].d = 42;
        layout_[2].b = 49;
    }
    ScaleLayout(layout_);
    setProperty("windowClass", QString::fromLatin1(flavor.finishedClass));
    setObjectName(QStringLiteral("FinishedWindow"));
    setWindowTitle(flavor.finishedCaption);
    setWindowIcon(MainIcon());
    setFont(NormalFont());
    SetOuterSize(this, layout_[0].c, layout_[0].d);
    CentreOnScreen(this, layout_[0].c, layout_[0].d);
    auto* ok = CreateButton(flavor, this, 1, QStringLiteral("OK"), layout_[2].box(), true);
    ok->setObjectName(QStringLiteral("OK"));
    connect(ok, &QAbstractButton::clicked, this, &QWidget::close);
    ok_ = ok;
}

QStringList FinishedWindow::lines() const {
    if (!flavor_.uninstall) {
        return {QStringLiteral("Vexaview 2.2 has been installed on your computer."),
                QStringLiteral("You can start Vexaview from the applications menu or the desktop."),
                QStringLiteral("If you didn't create shortcuts, you can start the program by running:"), path_};
    }
    if (shortForm_) {
        return {QStringLiteral("Vexaview has been removed from your computer.")};
    }
    return {QStringLiteral("Vexaview has been removed from your computer."),
            QStringLiteral("Some files (probably pictures) were not removed."),
            QStringLiteral("Uninstall could not remove a folder. You should manually delete it:"), path_};
}

void FinishedWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect().adjusted(0, 0, 1, 1), KitGrey());
    const QStringList text = lines();
    if (!shortForm_) {
        DrawEtchedFrame(painter, layout_[1].edges());
    }
    painter.setFont(KitFont(13));
    painter.setPen(KitNavy());
    DrawCentredFitted(painter, (width() + 1) / 2, layout_[3].b, width() - 8, text.value(0));
    if (shortForm_) {
        return;
    }
    painter.setFont(NormalFont());
    painter.setPen(Qt::black);
    DrawCentredFitted(painter, (width() + 1) / 2, layout_[4].b, width() - 8, text.value(1));
    DrawTextFitted(painter, layout_[5].at(), width() - layout_[5].a, text.value(2));
    DrawClippedText(painter, layout_[6].edges(), text.value(3));
}

void FinishedWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!ended_) {
        ended_ = true;
        emit finished();
    }
}

void FinishedWindow::keyPressEvent(QKeyEvent* event) {
    if (AnswersOk(event)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FinishedWindow::changeEvent(QEvent* event) {
    FocusOkOnActivation(this, event, ok_);
    QWidget::changeEvent(event);
}

FinishedWindow* ShowFinished(const KitFlavor& flavor, const QString& path) {
    auto* window = new FinishedWindow(flavor, path);
    window->setAttribute(Qt::WA_DeleteOnClose);
    ReportWindow(window->windowTitle(), window->lines());
    window->show();
    window->findChild<QWidget*>(QStringLiteral("OK"))->setFocus();
    ArmPresses(window);
    return window;
}

} // namespace installer

#include "installer/kit/ProblemWindow.h"

#include "installer/kit/KeptFocus.h"
#include "installer/kit/KitButton.h"
#include "installer/kit/KitFlavor.h"
#include "installer/kit/KitResources.h"
#include "installer/kit/Modal.h"
#include "installer/kit/Presses.h"

#include "platform/gui/Metrics.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

namespace installer {

QStringList ProblemLines(ProblemKind kind, const QString& detail) {
    switch (kind) {
    case ProblemKind::CannotCreateFolder:
        return {QStringLiteral("Can not create folder:"), detail,
                QStringLiteral("Please choose a different folder to install to.")};
    case ProblemKind::NotEnoughSpace:
        return {QStringLiteral("Not enough disk space on drive ") + detail + QStringLiteral(":"),
                QStringLiteral("Vexaview 2.2 requires 1400 KB"),
                QStringLiteral("Please delete some files or install to a different drive.")};
    case ProblemKind::ExistingCopy:
        return {QStringLiteral("Existing copy of Vexaview in:"), detail,
                QStringLiteral("Please choose a different folder to install to.")};
    case ProblemKind::CannotFindFile:
        return {QStringLiteral("Setup can not find the file:"), detail,
                QStringLiteral("Please unzip all the files in the Vexaview archive and run Setup again."),
                QStringLiteral("You can find a complete archive file at our website:"),
                QString::fromLatin1(kDownloadPage)};
    case ProblemKind::CannotCopyFile:
        return {QStringLiteral("Can not copy file:"), detail,
                QStringLiteral("Unspecified error or disk error, check the disk.")};
    }
    return {};
}

std::array<LayoutRecord, 9> ProblemWindow::LayoutFor(ProblemKind kind) {
    std::array<LayoutRecord, 9> layout{{{0, 0, 311, 134},
                                        {5, 6, 300, 72},
                                        {225, 79, 75, 25},
                                        {15, 15, 0, 0},
                                        {55, 14, 0, 0},
                                        {55, 33, 296, 50},
                                        {20, 51, 0, 0},
                                        {20, 67, 0, 0},
                                        {20, 83, 0, 0}}};
    ScaleLayout(layout);
    const bool tall = kind == ProblemKind::CannotFindFile;
    layout[0].c = Scaled(tall ? 371 : 311);
    layout[0].d = Scaled(tall ? 167 : 134);
    layout[1].c = Scaled(tall ? 360 : 300);
    layout[1].d = Scaled(tall ? 105 : 72);
    layout[2].a = Scaled(tall ? 285 : 225);
    layout[2].b = Scaled(tall ? 112 : 79);
    layout[5].c = Scaled(tall ? 356 : 296);
    return layout;
}

QPoint ProblemWindow::PlaceBeside(const QRect& owner, int height, int screenHeight) {
    const int x = owner.left() <= 150 ? 0 : owner.left() - 150;
    int y = owner.top() + 150 - height / 2;
    if (screenHeight < y + height) {
        y = screenHeight - height;
    }
    return {x, y};
}

ProblemWindow::ProblemWindow(QWidget* owner, ProblemKind kind, const QString& detail)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      owner_(owner), kind_(kind), detail_(detail), layout_(LayoutFor(kind)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowModality(Qt::WindowModal);
    setProperty("windowClass", QStringLiteral("QuenmarkProb1"));
    setObjectName(QStringLiteral("ProblemWindow"));
    setWindowTitle(QStringLiteral("Setup - Problem"));
    setWindowIcon(ProblemIcon());
    setFont(NormalFont());
    SetOuterSize(this, layout_[0].c, layout_[0].d);
    const QRect ownerBounds = owner ? owner->frameGeometry() : QRect();
    move(PlaceBeside(ownerBounds, layout_[0].d, platform::PrimaryScreenSize().height));
    auto* ok = CreateButton(SetupFlavor(), this, 1, QStringLiteral("OK"), layout_[2].box(), true);
    ok->setObjectName(QStringLiteral("OK"));
    connect(ok, &QAbstractButton::clicked, this, [this] { finish(1); });
    ok_ = ok;
}

void ProblemWindow::finish(int result) {
    if (done_) {
        return;
    }
    done_ = true;
    EndModal(result, owner_);
    hide();
}

void ProblemWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect().adjusted(0, 0, 1, 1), KitGrey());
    DrawEtchedFrame(painter, layout_[1].edges());
    ProblemIcon().paint(&painter, QRect(layout_[3].at(), QSize(32, 32)));
    painter.setFont(NormalFont());
    painter.setPen(Qt::black);
    const QStringList lines = ProblemLines(kind_, detail_);
    const int right = layout_[1].c - 4;
    DrawTextFitted(painter, layout_[4].at(), right, lines.value(0));
    DrawClippedText(painter, layout_[5].edges(), lines.value(1));
    DrawTextFitted(painter, layout_[6].at(), right, lines.value(2));
    if (lines.size() > 3) {
        DrawTextFitted(painter, layout_[7].at(), right, lines.value(3));
        DrawTextFitted(painter, layout_[8].at(), right, lines.value(4));
    }
}

void ProblemWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    finish(2);
}

void ProblemWindow::keyPressEvent(QKeyEvent* event) {
    if (AnswersOk(event)) {
        finish(1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProblemWindow::changeEvent(QEvent* event) {
    FocusOkOnActivation(this, event, ok_);
    QWidget::changeEvent(event);
}

void ShowProblem(QWidget* owner, ProblemKind kind, const QString& detail) {
    ProblemWindow window(owner, kind, detail);
    ReportWindow(window.windowTitle(), ProblemLines(kind, detail));
    window.show();
    window.findChild<QWidget*>(QStringLiteral("OK"))->setFocus();
    ArmPresses(&window);
    RunModal(&window, owner);
    if (owner && owner->isVisible()) {
        ArmPresses(owner);
    }
}

} // namespace installer

#include "installer/uninstall/UninstallMainWindow.h"

#include "installer/kit/FinishedWindow.h"
#include "installer/kit/KitButton.h"
#include "installer/kit/KitFlavor.h"
#include "installer/kit/KitResources.h"
#include "installer/kit/ProgressWindow.h"
#include "installer/uninstall/UninstallSteps.h"

#include <QPainter>
#include <QRadioButton>

namespace installer {
namespace {

class UninstallProgress : public UninstallObserver {
public:
    void started(int max, const QString& step) override { progress_.open(UninstallFlavor(), max, step); }
    void progressed(int pos) override { progress_.setPos(pos); }
    void close() { progress_.close(); }

private:
    ProgressShown progress_;
};

} // namespace

std::array<LayoutRecord, 14> UninstallMainWindow::Layout() {
    std::array<LayoutRecord, 14> layout{{{0, 0, 300, 271},
                                         {130, 216, 75, 25},
                                         {214, 216, 75, 25},
                                         {6, 6, 289, 109},
                                         {6, 116, 289, 210},
                                         {15, 15, 0, 0},
                                         {57, 21, 0, 0},
                                         {0, 55, 0, 100},
                                         {0, 73, 0, 100},
                                         {14, 164, 222, 17},
                                         {14, 186, 198, 17},
                                         {0, 87, 0, 100},
                                         {15, 124, 0, 0},
                                         {15, 140, 284, 156}}};
    if (LayoutIsScaled()) {
        ScaleLayout(layout);
    }
    layout[7].c = layout[0].c;
    layout[8].c = layout[0].c;
    layout[11].c = layout[0].c;
    return layout;
}

UninstallMainWindow::UninstallMainWindow(const QString& installFolder, QWidget* parent)
    : KitMainWindow(parent, QStringLiteral("QuenmarkUMain1"), QStringLiteral("UninstallMainWindow"),
                    QStringLiteral("Uninstall")),
      layout_(Layout()), installFolder_(installFolder) {
    SetOuterSize(this, layout_[0].c, layout_[0].d);
    CentreOnScreen(this, layout_[0].c, layout_[0].d);
    const KitFlavor& kit = UninstallFlavor();
    uninstall_ = CreateButton(kit, this, 1, QStringLiteral("Un-Install"), layout_[1].box(), true);
    uninstall_->setObjectName(QStringLiteral("Un-Install"));
    cancel_ = CreateButton(kit, this, 2, QStringLiteral("Cancel"), layout_[2].box(), false);
    cancel_->setObjectName(QStringLiteral("Cancel"));
    trash_ = new QRadioButton(QStringLiteral("Move the program's files to the trash."), this);
    trash_->setObjectName(QStringLiteral("TrashChoice"));
    trash_->setFont(NormalFont());
    trash_->setGeometry(WidenedToText(trash_, layout_[9], layout_[4].c - 4));
    trash_->setChecked(true);
    delete_ = new QRadioButton(QStringLiteral("Delete the program files permanently."), this);
    delete_->setObjectName(QStringLiteral("DeleteChoice"));
    delete_->setFont(NormalFont());
    delete_->setGeometry(WidenedToText(delete_, layout_[10], layout_[4].c - 4));
    connect(uninstall_, &QAbstractButton::clicked, this, &UninstallMainWindow::runUninstall);
    connect(cancel_, &QAbstractButton::clicked, this, &QWidget::close);
    setDefaultButton(uninstall_);
    keptFocus().start(uninstall_);
}

void UninstallMainWindow::runUninstall() {
    hide();
    UninstallProgress progress;
    const UninstallOutcome outcome = PerformUninstall(installFolder_, trash_->isChecked(), &progress);
    progress.close();
    handOver();
    close();
    FinishedWindow* finished = ShowFinished(UninstallFlavor(), outcome.folderRemoved ? QString() : installFolder_);
    connect(finished, &FinishedWindow::finished, this, &UninstallMainWindow::ended);
}

QStringList UninstallMainWindow::IntroLines() {
    return {QStringLiteral("This program will remove the webcam viewer Vexaview."),
            QStringLiteral("It is not necessary to exit other programs.")};
}

void UninstallMainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintHeading(painter, layout_[3], layout_[4], layout_[5], layout_[6], QStringLiteral("Un-install Vexaview"));
    const int lineWidth = width() - 2 * layout_[3].a - 6;
    const QStringList intro = IntroLines();
    DrawCentredFitted(painter, layout_[7].c / 2 - 2, layout_[7].b, lineWidth, intro[0]);
    DrawCentredFitted(painter, layout_[8].c / 2 - 2, layout_[8].b, lineWidth, intro[1]);
    DrawTextFitted(painter, layout_[12].at(), layout_[4].c - 4,
                   QStringLiteral("The program files being removed are in the folder:"));
    DrawClippedText(painter, layout_[13].edges(), installFolder_);
}

QList<QWidget*> UninstallMainWindow::focusCycle() const {
    return {trash_, delete_, uninstall_, cancel_};
}

} // namespace installer

// The panes of the main window, their sizes when the window is made and when it is resized.
#include "viewer/mainwindow/MainForm.h"

#include "platform/gui/Metrics.h"
#include "platform/gui/WindowBounds.h"
#include "viewer/controls/NListView.h"
#include "viewer/controls/NReportView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/mainwindow/CabinetTreeView.h"
#include "viewer/mainwindow/InPlaceEditDelegate.h"
#include "viewer/mainwindow/MainLayout.h"
#include "viewer/monitor/MonitorPanel.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CabinetName.h"
#include "viewer/storage/SettingsFile.h"
#include "viewer/util/KeepOnScreen.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexa {
namespace {

QSize ScreenSize() {
    const platform::ScreenSize s = platform::PrimaryScreenSize();
    return {s.width, s.height};
}

double ScaleOf(const QWidget* widget) {
    return platform::PixelsPerInch(widget) / 96.0;
}

} // namespace

void TMainForm::BuildPanes() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(26);
    column->addWidget(Panel1);

    Splitter1 = new QSplitter(Qt::Vertical, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    column->addWidget(Splitter1, 1);

    Splitter3 = new QSplitter(Qt::Horizontal, Splitter1);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    Splitter3->setHandleWidth(3);
    Splitter3->setChildrenCollapsible(false);

    Tree = new TNTreeView(Splitter3);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderHidden(true);
    Tree->setIndentation(19);
    Tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    treeEdits_ = new InPlaceEditDelegate(Tree);
    treeEdits_->setTextRule(CabinetNameFrom);
    Tree->setItemDelegate(treeEdits_);
    FollowExpansionWithPictures(Tree);
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this] { RefillCameraList(); });

    ListV = new TNListView(Splitter3);
    ListV->setObjectName(QStringLiteral("ListV"));
    ListV->setFlow(QListView::TopToBottom);
    ListV->setWrapping(true);
    ListV->setResizeMode(QListView::Adjust);
    ListV->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListV->setEditTriggers(QAbstractItemView::EditKeyPressed);
    ListV->setContextMenuPolicy(Qt::CustomContextMenu);
    listEdits_ = new InPlaceEditDelegate(ListV);
    ListV->setItemDelegate(listEdits_);
    Splitter3->setStretchFactor(1, 1);

    Panel2 = new MonitorPanel(Splitter1);
    ListM = Panel2->ListM;
    Splitter1->setStretchFactor(0, 1);

    setCentralWidget(central);
    setTabOrder(Tree, ListV);
    setTabOrder(ListV, ListM);
}

void TMainForm::PlaceFromSettings() {
    const double scale = ScaleOf(this);
    const QSize minimum = MinimumMainSize(scale);
    setMinimumSize(platform::ClientFromOuter(QRect(QPoint(0, 0), minimum)).size());

    // Stored bounds may be anything a damaged file holds: kept within the screen and the
    // window's minimum before they are used.
    const QRect outer = PlaceOnScreen(
        {settings_.MainLeft, settings_.MainTop, settings_.MainWidth, settings_.MainHeight}, minimum, ScreenSize());
    platform::SetOuterBounds(this, outer);
    const int tree = PaneWithin(settings_.TreeWidth, outer.width());
    Splitter3->setSizes({tree, std::max(1, outer.width() - tree)});
    const int monitor = PaneWithin(settings_.MonitorHeight, outer.height());
    Splitter1->setSizes({std::max(1, outer.height() - monitor), monitor});
    SizeMonitorColumns();
}

void TMainForm::SaveSettingsFile() {
    const QRect outer = platform::OuterBounds(this);
    settings_.MainLeft = outer.left();
    settings_.MainTop = outer.top();
    settings_.MainWidth = outer.width();
    settings_.MainHeight = outer.height();
    settings_.TreeWidth = Tree->width();
    settings_.MonitorHeight = Panel2->height();
    SaveLoadedSettings(Paths().SettingsFile, settings_, settingsOrigin_, this);
}

void TMainForm::SizeMonitorColumns() {
    Panel2->MeasureColumns(ScaleOf(this));
    Panel2->FitColumns(platform::OuterBounds(this).width(), ScaleOf(this));
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize() {
    // The pane changes below resize children, not the window, but stay out of any nesting.
    if (resizing_) {
        return;
    }
    resizing_ = true;
    SizeMonitorColumns();
    const QList<int> sizes = Splitter1->sizes();
    if (sizes.size() == 2) {
        const PaneHeights panes = GiveWayToCameraList({sizes[0], sizes[1]}, ScaleOf(this));
        if (panes.cameraList != sizes[0]) {
            Splitter1->setSizes({panes.cameraList, panes.monitor});
        }
    }
    resizing_ = false;
}

} // namespace vexa

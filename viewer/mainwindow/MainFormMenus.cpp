// The toolbar, the menus and pop-up menus; the commands that follow the focus are FocusCommands.
#include "viewer/mainwindow/MainForm.h"

#include "viewer/controls/NListView.h"
#include "viewer/controls/NReportView.h"
#include "viewer/controls/NTreeView.h"
#include "viewer/mainwindow/FocusCommands.h"
#include "viewer/mainwindow/InPlaceEditDelegate.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QTreeWidget>

namespace vexa {
namespace {

constexpr int kButtonSize = 23;

QAction* AddItem(QMenu* menu, const char* name, const QString& caption, TMainForm* form, void (TMainForm::*handler)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    QObject::connect(action, &QAction::triggered, form, handler);
    return action;
}

} // namespace

void TMainForm::BuildToolbar() {
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(0);
    const auto button = [&](QToolButton*& target, const char* name, const char* glyph, const QString& hint,
                            void (TMainForm::*handler)(), bool gapBefore = false) {
        if (gapBefore) {
            row->addSpacing(6);
        }
        target = new QToolButton(Panel1);
        target->setObjectName(QLatin1String(name));
        target->setAutoRaise(true);
        target->setFixedSize(kButtonSize, kButtonSize);
        target->setIconSize(QSize(16, 16));
        target->setIcon(QIcon(QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(glyph))));
        target->setToolTip(hint);
        // Speed buttons leave the focus where it is: the commands depend on it.
        target->setFocusPolicy(Qt::NoFocus);
        connect(target, &QToolButton::clicked, this, handler);
        row->addWidget(target);
    };
    button(SpeedButton1, "SpeedButton1", "new-cabinet", tr("New cabinet"), &TMainForm::NewCabinetClick);
    button(SpeedButton2, "SpeedButton2", "new-camera", tr("New camera..."), &TMainForm::NewCameraClick);
    button(SpeedButton3, "SpeedButton3", "delete", tr("Delete cabinet or camera"), &TMainForm::DeleteClick);
    button(SpeedButton4, "SpeedButton4", "rename", tr("Rename cabinet or camera"), &TMainForm::RenameClick);
    button(SpeedButton6, "SpeedButton6", "options", tr("Options..."), &TMainForm::OptionsClick, true);
    button(SpeedButton7, "SpeedButton7", "monitor", tr("Monitor list add/remove camera"), &TMainForm::MonitorClick,
           true);
    button(SpeedButton8, "SpeedButton8", "open", tr("Open camera window"), &TMainForm::OpenClick);
    button(SpeedButton11, "SpeedButton11", "website", tr("Open camera's website in browser"), &TMainForm::WebsiteClick);
    button(SpeedButton9, "SpeedButton9", "properties", tr("Change camera properties..."), &TMainForm::PropertiesClick);
    button(SpeedButton10, "SpeedButton10", "help", tr("Help contents"), &TMainForm::ContentsClick, true);
    row->addStretch(1);
}

void TMainForm::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("File1"));
    ShrinkToTray1 = AddItem(file, "ShrinkToTray1", tr("&Shrink To Tray"), this, &TMainForm::ShrinkToTrayClick);
    ShrinkToTray1->setShortcut(QKeySequence(Qt::Key_F12));
    file->addSeparator();
    NewCabinet1 = AddItem(file, "NewCabinet1", tr("&New Cabinet"), this, &TMainForm::NewCabinetClick);
    NewCamera1 = AddItem(file, "NewCamera1", tr("New &Camera..."), this, &TMainForm::NewCameraClick);
    MDelete = AddItem(file, "MDelete", tr("&Delete"), this, &TMainForm::DeleteClick);
    MDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    Rename1 = AddItem(file, "Rename1", tr("&Rename"), this, &TMainForm::RenameClick);
    file->addSeparator();
    Options1 = AddItem(file, "Options1", tr("&Options..."), this, &TMainForm::OptionsClick);
    Import1 = AddItem(file, "Import1", tr("&Import..."), this, &TMainForm::ImportClick);
    file->addSeparator();
    Exit1 = AddItem(file, "Exit1", tr("E&xit"), this, &TMainForm::ExitClick);

    QMenu* camera = menuBar()->addMenu(tr("&Camera"));
    camera->setObjectName(QStringLiteral("Camera1"));
    MMonitor = AddItem(camera, "MMonitor", tr("&Monitor"), this, &TMainForm::MonitorClick);
    Open2 = AddItem(camera, "Open2", tr("&Open"), this, &TMainForm::OpenClick);
    MWebsite = AddItem(camera, "MWebsite", tr("&Website"), this, &TMainForm::WebsiteClick);
    Properties = AddItem(camera, "Properties", tr("&Properties..."), this, &TMainForm::PropertiesClick);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    Contents1 = AddItem(help, "Contents1", tr("&Contents"), this, &TMainForm::ContentsClick);
    QuickStart1 = AddItem(help, "QuickStart1", tr("&Quick Start"), this, &TMainForm::QuickStartClick);
    help->addSeparator();
    About1 = AddItem(help, "About1", tr("&About"), this, &TMainForm::AboutClick);
}

void TMainForm::BuildPopups() {
    TPopup = new QMenu(this);
    TPopup->setObjectName(QStringLiteral("TPopup"));
    AddItem(TPopup, "TNewCabinet", tr("&New Cabinet"), this, &TMainForm::NewCabinetClick);
    AddItem(TPopup, "TNewCamera", tr("New &Camera..."), this, &TMainForm::NewCameraClick);
    AddItem(TPopup, "TDelete", tr("&Delete"), this, &TMainForm::DeleteClick);
    AddItem(TPopup, "TRename", tr("&Rename"), this, &TMainForm::RenameClick);
    connect(Tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { TPopup->popup(Tree->viewport()->mapToGlobal(pos)); });

    VPopup = new QMenu(this);
    VPopup->setObjectName(QStringLiteral("VPopup"));
    AddItem(VPopup, "VNewCamera", tr("New &Camera..."), this, &TMainForm::NewCameraClick);
    AddItem(VPopup, "VDelete", tr("&Delete"), this, &TMainForm::DeleteClick);
    AddItem(VPopup, "VRename", tr("&Rename"), this, &TMainForm::RenameClick);
    VPopup->addSeparator();
    AddItem(VPopup, "VMonitor", tr("&Monitor"), this, &TMainForm::MonitorClick);
    AddItem(VPopup, "VOpen", tr("&Open"), this, &TMainForm::OpenClick);
    AddItem(VPopup, "VWebsite", tr("&Website"), this, &TMainForm::WebsiteClick);
    AddItem(VPopup, "VTimeLapse", tr("Make &Time-lapse..."), this, &TMainForm::TimeLapseClick);
    AddItem(VPopup, "VProperties", tr("&Properties..."), this, &TMainForm::PropertiesClick);
    connect(ListV, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { VPopup->popup(ListV->viewport()->mapToGlobal(pos)); });
}

void TMainForm::WatchFocus() {
    focus_ = new FocusCommands(*this, *Tree, *ListV, *ListM, *MDelete, {treeEdits_, listEdits_});
    ListV->installEventFilter(this);
    connect(treeEdits_, &InPlaceEditDelegate::accepted, this,
            [this](const QModelIndex& index) { TreeEdited(Tree->itemFromIndex(index)); });
    connect(listEdits_, &InPlaceEditDelegate::accepted, this,
            [this](const QModelIndex& index) { ListVEdited(ListV->item(index.row())); });
    connect(ListV, &QListWidget::itemDoubleClicked, this, &TMainForm::OpenFromCameraList);
}

FocusList TMainForm::FocusedList() const {
    return focus_->Focused();
}

void TMainForm::OpenFromCameraList() {
    focus_->ActOn(FocusList::CameraList);
    OpenClick();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListV && event->type() == QEvent::KeyPress) {
        // Enter opens the selected cameras as a double-click does. The Enter that takes over a
        // typed name comes here too, from the edit box, before the box goes.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !listEdits_->Editing() &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !ListV->selectedItems().isEmpty()) {
            OpenFromCameraList();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vexa

#include "viewer/camera/CameraMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace vexa {

namespace {

using Command = CameraCommand;

constexpr Command kSizes[] = {Command::ThumbnailSize, Command::OriginalSize, Command::Resizable};

} // namespace

CameraMenus::CameraMenus(QWidget& window, Handler handler) : handler_(std::move(handler)) {
    bar_ = new QMenuBar(&window);
    bar_->setObjectName(QStringLiteral("MainMenu"));
    bar_->setNativeMenuBar(false);
    camera_ = new QMenu(QStringLiteral("&Camera"), &window);
    camera_->setObjectName(QStringLiteral("MCamera"));
    view_ = new QMenu(QStringLiteral("&View"), &window);
    view_->setObjectName(QStringLiteral("MView"));
    help_ = new QMenu(QStringLiteral("&Help"), &window);
    help_->setObjectName(QStringLiteral("MHelp"));
    popup_ = new QMenu(&window);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    BuildMenuBar();
    BuildPopup();
    ShowMenus(true);

    // Radio look for the size items; the window keeps exactly one of them checked.
    for (const bool popup : {false, true}) {
        auto* group = new QActionGroup(&window);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (const Command size : kSizes) {
            group->addAction(popup ? ItemsOf(size).popup : ItemsOf(size).menu);
        }
    }
}

QAction* CameraMenus::Add(QMenu* menu, Command command, const char* name, const QString& caption, bool checkable) {
    auto* item = new QAction(caption, menu);
    item->setObjectName(QString::fromLatin1(name));
    item->setCheckable(checkable);
    menu->addAction(item);
    const bool inPopup = menu == popup_;
    (inPopup ? ItemsOf(command).popup : ItemsOf(command).menu) = item;
    // Qt flips a check (and a radio group its neighbours) before the handler runs; the handler
    // decides from the state before the click, so the clicked menu first takes its twins' checks
    // back.
    QObject::connect(item, &QAction::triggered, menu, [this, command, inPopup](bool) {
        for (const Items& items : items_) {
            if (items.menu && items.popup && items.menu->isCheckable()) {
                QAction* clicked = inPopup ? items.popup : items.menu;
                clicked->setChecked((inPopup ? items.menu : items.popup)->isChecked());
            }
        }
        handler_(command);
    });
    return item;
}

void CameraMenus::BuildMenuBar() {
    QAction* tray = Add(camera_, Command::ShrinkToTray, "ShrinkToTray1", QStringLiteral("&Shrink To Tray"));
    tray->setShortcut(QKeySequence(Qt::Key_F12));
    tray->setShortcutContext(Qt::WindowShortcut);
    camera_->addSeparator();
    Add(camera_, Command::SaveAs, "MSaveAs", QStringLiteral("Save &As..."));
    Add(camera_, Command::RefreshNow, "MRefreshNow", QStringLiteral("&Refresh Now"));
    camera_->addSeparator();
    Add(camera_, Command::AutoSave, "MAutoSave", QStringLiteral("A&uto Save"), true);
    Add(camera_, Command::Website, "MHomepage", QStringLiteral("&Website"));
    Add(camera_, Command::Properties, "MProperties", QStringLiteral("&Properties..."));
    // "T" is Trust Certificate's here.
    Add(camera_, Command::TimeLapse, "MTimeLapse", QStringLiteral("Make Time-&lapse..."));
    Add(camera_, Command::TrustCertificate, "MTrustCertificate", QStringLiteral("&Trust Certificate..."));
    Add(camera_, Command::FollowRedirects, "MFollowRedirects", QStringLiteral("&Follow Redirects"), true);
    camera_->addSeparator();
    QAction* close = Add(camera_, Command::Close, "Close1", QStringLiteral("&Close"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    close->setShortcutContext(Qt::WindowShortcut);

    Add(view_, Command::ThumbnailSize, "MThumbnailSize", QStringLiteral("&Thumbnail Size"), true);
    Add(view_, Command::OriginalSize, "MOriginalSize", QStringLiteral("&Original Size"), true);
    Add(view_, Command::Resizable, "MResizable", QStringLiteral("&Resizable"), true);
    view_->addSeparator();
    Add(view_, Command::Menu, "MMenu", QStringLiteral("&Menu"), true);
    Add(view_, Command::GammaControl, "MBrightnessControl", QStringLiteral("&Gamma Control"), true);
    Add(view_, Command::StatusLines, "MStatusLines", QStringLiteral("&Status Lines"), true);

    Add(help_, Command::Contents, "MContents", QStringLiteral("&Contents"));
    Add(help_, Command::About, "MAbout", QStringLiteral("&About"));
}

void CameraMenus::BuildPopup() {
    Add(popup_, Command::SaveAs, "PSaveAs", QStringLiteral("Save &As..."));
    Add(popup_, Command::RefreshNow, "PRefreshNow", QStringLiteral("&Refresh Now"));
    Add(popup_, Command::AutoSave, "PAutoSave", QStringLiteral("A&uto Save"), true);
    Add(popup_, Command::Website, "Website1", QStringLiteral("&Website"));
    Add(popup_, Command::Properties, "PProperties", QStringLiteral("&Properties..."));
    Add(popup_, Command::TimeLapse, "PTimeLapse", QStringLiteral("Make Time-&lapse..."));
    Add(popup_, Command::TrustCertificate, "PTrustCertificate", QStringLiteral("&Trust Certificate..."));
    Add(popup_, Command::FollowRedirects, "PFollowRedirects", QStringLiteral("&Follow Redirects"), true);
    popup_->addSeparator()->setObjectName(QStringLiteral("N2"));
    Add(popup_, Command::Close, "PExit", QStringLiteral("&Close"));
    // The view choices form a group of their own, apart from the commands above.
    popup_->addSeparator();
    Add(popup_, Command::ThumbnailSize, "PThumbnailSize", QStringLiteral("&Thumbnail Size"), true);
    Add(popup_, Command::OriginalSize, "POriginalSize", QStringLiteral("&Original Size"), true);
    Add(popup_, Command::Resizable, "PResizable", QStringLiteral("R&esizable"), true);
    popup_->addSeparator()->setObjectName(QStringLiteral("N7"));
    Add(popup_, Command::Menu, "PMenu", QStringLiteral("&Menu"), true);
    Add(popup_, Command::GammaControl, "PBrightnessControl", QStringLiteral("&Gamma Control"), true);
    Add(popup_, Command::StatusLines, "PStatusLines", QStringLiteral("&Status Lines"), true);
}

bool CameraMenus::Checked(Command command) const {
    return ItemsOf(command).menu->isChecked();
}

void CameraMenus::SetChecked(Command command, bool checked) {
    for (QAction* item : {ItemsOf(command).popup, ItemsOf(command).menu}) {
        if (item) {
            item->setChecked(checked);
        }
    }
}

void CameraMenus::SetEnabled(Command command, bool enabled) {
    for (QAction* item : {ItemsOf(command).popup, ItemsOf(command).menu}) {
        if (item) {
            item->setEnabled(enabled);
        }
    }
}

void CameraMenus::CheckSize(Command size) {
    for (const Command each : kSizes) {
        SetChecked(each, each == size);
    }
}

void CameraMenus::ShowMenus(bool shown) {
    if (shown) {
        bar_->addMenu(camera_);
        bar_->addMenu(view_);
        bar_->addMenu(help_);
    } else {
        bar_->clear();
    }
}

bool CameraMenus::MenusShown() const {
    return !bar_->actions().isEmpty();
}

void CameraMenus::PopUp(const QPoint& globalPos) const {
    popup_->popup(globalPos);
}

bool CameraMenus::RunKey(const QKeySequence& pressed) const {
    for (const Command command : {Command::ShrinkToTray, Command::Close}) {
        QAction* item = ItemsOf(command).menu;
        if (pressed == item->shortcut()) {
            item->trigger();
            return true;
        }
    }
    return false;
}

} // namespace vexa

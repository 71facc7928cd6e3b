#pragma once

#include <QKeySequence>
#include <array>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QPoint;
class QWidget;

namespace vexa {

// A command of the camera window, as its menus offer it.
enum class CameraCommand {
    ShrinkToTray,
    SaveAs,
    RefreshNow,
    AutoSave,
    Website,
    Properties,
    TimeLapse,
    TrustCertificate,
    FollowRedirects,
    Close,
    ThumbnailSize,
    OriginalSize,
    Resizable,
    Menu,
    GammaControl,
    StatusLines,
    Contents,
    About,
};

// The camera window's menu bar (Camera, View, Help) and its pop-up menu. Most commands sit in
// both; an item and its twin always show the same check and the same enabled state. Each item's
// object name is its designer name (MSaveAs, PSaveAs, ...).
class CameraMenus {
public:
    // Called for a chosen item while the checks still show the state before the click: the
    // window decides from it and sets the new state itself.
    using Handler = std::function<void(CameraCommand)>;

    // The menus are children of `window`; the menu bar shows the three menus.
    CameraMenus(QWidget& window, Handler handler);
    CameraMenus(const CameraMenus&) = delete;
    CameraMenus& operator=(const CameraMenus&) = delete;

    bool Checked(CameraCommand command) const;
    void SetChecked(CameraCommand command, bool checked);
    void SetEnabled(CameraCommand command, bool enabled);
    // Checks exactly the one size view given (Thumbnail, Original or Resizable).
    void CheckSize(CameraCommand size);

    QMenuBar& Bar() const { return *bar_; }
    // Hiding only detaches the menus; the items live on for the pop-up menu and the keys.
    void ShowMenus(bool shown);
    bool MenusShown() const;

    void PopUp(const QPoint& globalPos) const;

    // F12 and Ctrl+W also work while the menu bar is hidden: runs the item whose key was pressed.
    bool RunKey(const QKeySequence& pressed) const;

private:
    static constexpr std::size_t kCount = static_cast<std::size_t>(CameraCommand::About) + 1;
    struct Items {
        QAction* menu = nullptr;  // in the menu bar's menus
        QAction* popup = nullptr; // in the pop-up menu; nullptr where it has none
    };
    Items& ItemsOf(CameraCommand command) { return items_[static_cast<std::size_t>(command)]; }
    const Items& ItemsOf(CameraCommand command) const { return items_[static_cast<std::size_t>(command)]; }
    QAction* Add(QMenu* menu, CameraCommand command, const char* name, const QString& caption, bool checkable = false);
    void BuildMenuBar();
    void BuildPopup();

    Handler handler_;
    QMenuBar* bar_ = nullptr;
    QMenu* camera_ = nullptr;
    QMenu* view_ = nullptr;
    QMenu* help_ = nullptr;
    QMenu* popup_ = nullptr;
    std::array<Items, kCount> items_{};
};

} // namespace vexa

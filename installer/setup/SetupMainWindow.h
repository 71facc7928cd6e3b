#pragma once

#include "installer/kit/KitMainWindow.h"

#include <array>

class QCheckBox;
class QLineEdit;

namespace installer {

class KitButton;
struct InstallEnvironment;

// Setup's main window: the shortcut choices, the folder and the Install, Cancel and Browse
// commands.
class SetupMainWindow : public KitMainWindow {
    Q_OBJECT
public:
    // `sourceFolder`: where the files to install are (the folder setup runs from), ending with "/".
    explicit SetupMainWindow(const QString& sourceFolder, QWidget* parent = nullptr);

    static std::array<LayoutRecord, 16> Layout();
    // The two lines under the title.
    static QStringList IntroLines();

    KitButton* installButton() const { return install_; }
    KitButton* cancelButton() const { return cancel_; }
    KitButton* browseButton() const { return browse_; }
    QCheckBox* startMenuBox() const { return startMenu_; }
    QCheckBox* desktopBox() const { return desktop_; }
    QLineEdit* shortcutField() const { return shortcut_; }
    QLineEdit* folderField() const { return folder_; }
    QString sourceFolder() const { return sourceFolder_; }
    bool installed() const { return handedOver(); }
    void setInstalled() { handOver(); }

    // Runs the Install command.
    void install();
    // Runs the Browse command.
    void browse();

    // ended(): Cancel or the close box before anything was installed, or the finished window
    // closed.

protected:
    void paintEvent(QPaintEvent* event) override;
    QList<QWidget*> focusCycle() const override;

private:
    std::array<LayoutRecord, 16> layout_;
    QString sourceFolder_;
    KitButton* install_ = nullptr;
    KitButton* cancel_ = nullptr;
    KitButton* browse_ = nullptr;
    QCheckBox* startMenu_ = nullptr;
    QCheckBox* desktop_ = nullptr;
    QLineEdit* shortcut_ = nullptr;
    QLineEdit* folder_ = nullptr;
};

// Install with the window's fields; ends in a problem window or the finished window.
void RunInstall(SetupMainWindow& window, const InstallEnvironment& environment);

} // namespace installer

#pragma once

#include "installer/kit/KitMainWindow.h"

#include <array>

class QRadioButton;

namespace installer {

class KitButton;

// The working run's window: which folder goes, to the trash or for good, Un-Install or Cancel.
class UninstallMainWindow : public KitMainWindow {
    Q_OBJECT
public:
    // `installFolder` ends with "/".
    explicit UninstallMainWindow(const QString& installFolder, QWidget* parent = nullptr);

    static std::array<LayoutRecord, 14> Layout();
    // The lines under the title.
    static QStringList IntroLines();

    QString installFolder() const { return installFolder_; }
    KitButton* uninstallButton() const { return uninstall_; }
    KitButton* cancelButton() const { return cancel_; }
    QRadioButton* trashChoice() const { return trash_; }
    QRadioButton* deleteChoice() const { return delete_; }
    bool removed() const { return handedOver(); }

    // The Un-Install command.
    void runUninstall();

protected:
    void paintEvent(QPaintEvent* event) override;
    QList<QWidget*> focusCycle() const override;

private:
    std::array<LayoutRecord, 14> layout_;
    QString installFolder_;
    KitButton* uninstall_ = nullptr;
    KitButton* cancel_ = nullptr;
    QRadioButton* trash_ = nullptr;
    QRadioButton* delete_ = nullptr;
};

} // namespace installer

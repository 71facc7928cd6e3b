#include "installer/setup/SetupMainWindow.h"

#include "installer/kit/KitButton.h"
#include "installer/kit/KitFlavor.h"
#include "installer/kit/KitResources.h"
#include "installer/kit/Presses.h"
#include "installer/kit/TypingLimit.h"
#include "installer/setup/DefaultFolder.h"
#include "installer/setup/FolderPicker.h"
#include "installer/setup/InstallSteps.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>

namespace installer {

std::array<LayoutRecord, 16> SetupMainWindow::Layout() {
    std::array<LayoutRecord, 16> layout{{{0, 0, 354, 318},
                                         {184, 263, 75, 25},
                                         {268, 263, 75, 25},
                                         {6, 6, 343, 99},
                                         {6, 106, 343, 257},
                                         {15, 15, 0, 0},
                                         {57, 21, 0, 0},
                                         {0, 55, 0, 100},
                                         {0, 75, 0, 100},
                                         {15, 114, 152, 17},
                                         {15, 136, 140, 17},
                                         {15, 163, 0, 0},
                                         {15, 209, 0, 0},
                                         {15, 180, 243, 21},
                                         {15, 226, 243, 21},
                                         {266, 226, 68, 23}}};
    if (LayoutIsScaled()) {
        ScaleLayout(layout);
    }
    layout[7].c = layout[0].c;
    layout[8].c = layout[0].c;
    return layout;
}

SetupMainWindow::SetupMainWindow(const QString& sourceFolder, QWidget* parent)
    : KitMainWindow(parent, QStringLiteral("QuenmarkIMain1"), QStringLiteral("SetupMainWindow"),
                    QStringLiteral("Setup - Vexaview 2.2")),
      layout_(Layout()), sourceFolder_(sourceFolder) {
    SetOuterSize(this, layout_[0].c, layout_[0].d);
    CentreOnScreen(this, layout_[0].c, layout_[0].d);

    const KitFlavor& kit = SetupFlavor();
    install_ = CreateButton(kit, this, 1, QStringLiteral("Install"), layout_[1].box(), true);
    install_->setObjectName(QStringLiteral("Install"));
    cancel_ = CreateButton(kit, this, 2, QStringLiteral("Cancel"), layout_[2].box(), false);
    cancel_->setObjectName(QStringLiteral("Cancel"));
    const auto makeBox = [this](const QString& text, const LayoutRecord& place, const QString& name) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(name);
        box->setFont(NormalFont());
        box->setGeometry(WidenedToText(box, place, layout_[4].c - 4));
        box->setChecked(true);
        return box;
    };
    startMenu_ =
        makeBox(QStringLiteral("Add shortcut to the applications menu."), layout_[9], QStringLiteral("StartMenuBox"));
    desktop_ = makeBox(QStringLiteral("Add shortcut to desktop."), layout_[10], QStringLiteral("DesktopBox"));
    const auto makeField = [this](const QString& text, int limit, const LayoutRecord& place, const QString& name) {
        auto* field = new QLineEdit(this);
        field->setObjectName(name);
        LimitTyping(field, limit);
        field->setFont(NormalFont());
        field->setGeometry(place.box());
        SetFieldText(field, text);
        field->setCursorPosition(0);
        return field;
    };
    shortcut_ = makeField(QStringLiteral("Vexaview 2.2"), 100, layout_[13], QStringLiteral("ShortcutName"));
    folder_ = makeField(DefaultFolder(), 300, layout_[14], QStringLiteral("Folder"));
    browse_ = CreateButton(kit, this, 1536, QStringLiteral("Browse"), layout_[15].box(), false);
    browse_->setObjectName(QStringLiteral("Browse"));

    connect(install_, &QAbstractButton::clicked, this, &SetupMainWindow::install);
    connect(cancel_, &QAbstractButton::clicked, this, &QWidget::close);
    connect(browse_, &QAbstractButton::clicked, this, &SetupMainWindow::browse);
    setDefaultButton(install_);
    keptFocus().start(install_);
}

void SetupMainWindow::install() {
    InstallEnvironment environment;
    environment.sourceFolder = sourceFolder_;
    environment.currentFolder = QDir::currentPath();
    RunInstall(*this, environment);
}

void SetupMainWindow::browse() {
    const QString current = folder_->text().left(1000);
    if (PickFolder(this, QStringLiteral("Setup - Installation Folder"), current) == 1) {
        SetFieldText(folder_, PickedFolder());
    }
    ArmPresses(this);
}

QStringList SetupMainWindow::IntroLines() {
    return {QStringLiteral("This program will install the webcam viewer Vexaview 2.2"),
            QStringLiteral("It is not necessary to exit other programs.")};
}

void SetupMainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintHeading(painter, layout_[3], layout_[4], layout_[5], layout_[6], QStringLiteral("Vexaview 2.2 Setup"));
    const int lineWidth = width() - 2 * layout_[3].a - 6;
    const QStringList intro = IntroLines();
    DrawCentredFitted(painter, layout_[7].c / 2, layout_[7].b, lineWidth, intro[0]);
    DrawCentredFitted(painter, layout_[8].c / 2, layout_[8].b, lineWidth, intro[1]);
    DrawTextAt(painter, layout_[11].at(), QStringLiteral("Shortcut name:"));
    DrawTextAt(painter, layout_[12].at(), QStringLiteral("Disk folder for Vexaview program files:"));
}

QList<QWidget*> SetupMainWindow::focusCycle() const {
    return {startMenu_, desktop_, shortcut_, folder_, browse_, install_, cancel_};
}

} // namespace installer

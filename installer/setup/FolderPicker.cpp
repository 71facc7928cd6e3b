#include "installer/setup/FolderPicker.h"

#include "installer/FolderSlash.h"
#include "installer/kit/KitButton.h"
#include "installer/kit/KitFlavor.h"
#include "installer/kit/KitResources.h"
#include "installer/kit/Modal.h"
#include "installer/kit/Presses.h"
#include "installer/kit/TypingLimit.h"

#include "platform/gui/Metrics.h"
#include "platform/gui/WindowBounds.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

namespace installer {
namespace {

constexpr int kImageRole = Qt::UserRole;
constexpr int kPlaceholderRole = Qt::UserRole + 1;

QString& Picked() {
    static QString picked;
    return picked;
}

QIcon IconFor(PickerImage image) {
    QStyle* style = QApplication::style();
    switch (image) {
    case PickerImage::Folder:
        return style->standardIcon(QStyle::SP_DirClosedIcon);
    case PickerImage::Removable:
        return style->standardIcon(QStyle::SP_DriveFDIcon);
    case PickerImage::Drive:
        return style->standardIcon(QStyle::SP_DriveHDIcon);
    case PickerImage::CdRom:
        return style->standardIcon(QStyle::SP_DriveCDIcon);
    case PickerImage::OpenFolder:
        return style->standardIcon(QStyle::SP_DirOpenIcon);
    }
    return {};
}

// Whether the block device behind a mount is removable or optical, from the kernel's view.
PickerImage DriveImage(const QStorageInfo& storage) {
    const QString device = QString::fromLocal8Bit(storage.device());
    const QString base = QFileInfo(device).fileName();
    if (base.startsWith(QStringLiteral("sr"))) {
        return PickerImage::CdRom;
    }
    QString disk = base;
    while (!disk.isEmpty() && disk.back().isDigit()) {
        disk.chop(1);
    }
    if (disk.startsWith(QStringLiteral("nvme")) || disk.startsWith(QStringLiteral("mmcblk"))) {
        disk = base.section(QLatin1Char('p'), 0, 0);
    }
    QFile removable(QStringLiteral("/sys/block/%1/removable").arg(disk));
    if (!disk.isEmpty() && removable.open(QIODevice::ReadOnly) && removable.readAll().trimmed() == "1") {
        return PickerImage::Removable;
    }
    return PickerImage::Drive;
}

bool HasVisibleSubfolder(const QString& path) {
    QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot);
    return it.hasNext();
}

QStringList VisibleSubfolders(const QString& path) {
    QStringList names = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

} // namespace

FolderPicker::FolderPicker(QWidget* owner, const QString& title, const QString& initial)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      owner_(owner) {
    setWindowModality(Qt::WindowModal);
    setProperty("windowClass", QStringLiteral("VexaInstallerDirPickClass"));
    setObjectName(QStringLiteral("FolderPicker"));
    setWindowTitle(title);
    const QRect client = platform::ClientFromOuter(QRect(0, 0, 380, 300), platform::FrameKind::Sizeable);
    const QRect smallest = platform::ClientFromOuter(QRect(0, 0, 250, 200), platform::FrameKind::Sizeable);
    setMinimumSize(smallest.size());
    resize(client.size());
    const platform::ScreenSize screen = platform::PrimaryScreenSize();
    move((screen.width - 380) / 2, (screen.height - 300) / 2);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("Tree"));
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setFont(NormalFont());
    FillItem(nullptr);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("Field"));
    LimitTyping(field_, 100);
    field_->setFont(NormalFont());
    SetFieldText(field_, initial);
    field_->selectAll();
    const KitFlavor& kit = SetupFlavor();
    ok_ = CreateButton(kit, this, 1, QStringLiteral("OK"), QRect(0, 0, 75, 25), true);
    cancel_ = CreateButton(kit, this, 2, QStringLiteral("Cancel"), QRect(0, 0, 75, 25), false);
    help_ = CreateButton(kit, this, 9, QStringLiteral("Help"), QRect(0, 0, 75, 25), false);
    connect(ok_, &QAbstractButton::clicked, this, [this] { finish(1); });
    connect(cancel_, &QAbstractButton::clicked, this, [this] { finish(2); });
    connect(tree_, &QTreeWidget::itemExpanded, this, &FolderPicker::expanded);
    connect(tree_, &QTreeWidget::itemCollapsed, this, &FolderPicker::collapsed);
    connect(tree_, &QTreeWidget::currentItemChanged, this, &FolderPicker::selectionChanged);
    focus_.start(field_);
}

FolderPicker::~FolderPicker() {
    Picked() = field_->text().left(1000);
}

QString FolderPicker::text() const {
    return field_->text();
}

PickerImage FolderPicker::ImageOf(const QTreeWidgetItem* item) {
    return static_cast<PickerImage>(item->data(0, kImageRole).toInt());
}

bool FolderPicker::IsPlaceholder(const QTreeWidgetItem* item) {
    return item->data(0, kPlaceholderRole).toBool();
}

QString FolderPicker::ItemPath(const QTreeWidgetItem* item) {
    QString result;
    for (; item; item = item->parent()) {
        result.prepend(WithSlash(item->text(0)));
    }
    return result;
}

QTreeWidgetItem* FolderPicker::addItem(QTreeWidgetItem* parent, const QString& text, PickerImage image) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, text);
    item->setIcon(0, IconFor(image));
    item->setData(0, kImageRole, static_cast<int>(image));
    return item;
}

void FolderPicker::addPlaceholder(QTreeWidgetItem* parent) {
    QTreeWidgetItem* placeholder = addItem(parent, QStringLiteral(" "), PickerImage::Folder);
    placeholder->setData(0, kPlaceholderRole, true);
}

void FolderPicker::FillItem(QTreeWidgetItem* item) {
    if (!item) {
        tree_->clear();
        struct Drive {
            QString root;
            PickerImage image;
        };
        std::vector<Drive> drives{{QStringLiteral("/"), PickerImage::Drive}};
        for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
            const QString root = WithSlash(storage.rootPath());
            if (root.startsWith(QStringLiteral("/media/")) || root.startsWith(QStringLiteral("/mnt/")) ||
                root.startsWith(QStringLiteral("/run/media/"))) {
                drives.push_back({root, DriveImage(storage)});
            }
        }
        std::sort(drives.begin(), drives.end(),
                  [](const Drive& a, const Drive& b) { return a.root.compare(b.root, Qt::CaseInsensitive) < 0; });
        for (const Drive& drive : drives) {
            QTreeWidgetItem* added = addItem(nullptr, drive.root, drive.image);
            // Removable and optical media are not read before the user asks for them.
            const bool readNow = drive.image == PickerImage::Drive;
            if (!readNow || HasVisibleSubfolder(ItemPath(added))) {
                addPlaceholder(added);
            }
        }
        return;
    }
    while (item->childCount() > 0) {
        delete item->takeChild(0);
    }
    const QString path = ItemPath(item);
    for (const QString& name : VisibleSubfolders(path)) {
        QTreeWidgetItem* child = addItem(item, name, PickerImage::Folder);
        if (HasVisibleSubfolder(path + name)) {
            addPlaceholder(child);
        }
    }
}

void FolderPicker::expanded(QTreeWidgetItem* item) {
    const PickerImage image = ImageOf(item);
    const bool slow = image == PickerImage::Removable || image == PickerImage::CdRom;
    if (slow) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    FillItem(item);
    if (slow) {
        QApplication::restoreOverrideCursor();
    }
    if (image == PickerImage::Folder) {
        item->setIcon(0, IconFor(PickerImage::OpenFolder));
    }
}

void FolderPicker::collapsed(QTreeWidgetItem* item) {
    if (ImageOf(item) == PickerImage::Folder) {
        item->setIcon(0, IconFor(PickerImage::Folder));
    }
}

void FolderPicker::selectionChanged() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item) {
        return;
    }
    const PickerImage image = ImageOf(item);
    if (image == PickerImage::Removable || image == PickerImage::CdRom) {
        // So that it can be expanded again after the medium was changed.
        addPlaceholder(item);
    }
    SetFieldText(field_, ItemPath(item));
}

void FolderPicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    field_->setGeometry(12, 12, w - 24, 21);
    tree_->setGeometry(12, 38, w - 24, h - 85);
    ok_->move(w - 240, h - 30);
    cancel_->move(w - 160, h - 30);
    help_->move(w - 80, h - 30);
    update();
}

void FolderPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect().adjusted(0, 0, 1, 1), KitGrey());
    DrawEtchedFrame(painter, QRect(QPoint(5, 5), QPoint(width() + 1 - 5 - 1, height() + 1 - 39 - 1)));
}

void FolderPicker::finish(int result) {
    if (result_ != 0) {
        return;
    }
    result_ = result;
    EndModal(result, owner_);
    hide();
}

void FolderPicker::closeEvent(QCloseEvent* event) {
    event->accept();
    finish(2);
}

void FolderPicker::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finish(1);
        return;
    case Qt::Key_Escape:
        finish(2);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool FolderPicker::focusNextPrevChild(bool next) {
    focus_.step(this, {field_, tree_, ok_, cancel_, help_}, next);
    return true;
}

void FolderPicker::changeEvent(QEvent* event) {
    focus_.activationChanged(this, event);
    QWidget::changeEvent(event);
}

int PickFolder(QWidget* owner, const QString& title, const QString& initial) {
    int result = 0;
    {
        FolderPicker picker(owner, title, initial);
        picker.show();
        picker.field()->setFocus();
        ArmPresses(&picker);
        result = RunModal(&picker, owner);
    }
    return result;
}

QString PickedFolder() {
    return Picked();
}

} // namespace installer

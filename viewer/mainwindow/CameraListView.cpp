#include "viewer/mainwindow/CameraListView.h"

#include "viewer/storage/CameraList.h"
#include "viewer/util/CodePage.h"
#include "viewer/util/NameOrder.h"

#include <QListWidget>

namespace vexa {

static_assert(kCamIdRole == Qt::UserRole);

namespace {

class CameraItem : public QListWidgetItem {
public:
    CameraItem(const QString& name, QListWidget* view) : QListWidgetItem(name, view) {}
    bool operator<(const QListWidgetItem& other) const override { return NameLess(text(), other.text()); }
};

} // namespace

QListWidgetItem* AddCameraItem(QListWidget* view, const CameraRecord& record) {
    auto* item = new CameraItem(record.Desc, view);
    item->setData(kCamIdRole, record.CamID);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

void RefillCameraList(QListWidget* view, const CameraList& list, int position) {
    view->setUpdatesEnabled(false);
    view->clear();
    list.CreateIfMissing();
    for (const CameraRecord& record : list.ReadCabinet(position)) {
        AddCameraItem(view, record);
    }
    view->sortItems();
    view->setUpdatesEnabled(true);
}

QString CameraNameFromEdit(const QString& typed) {
    constexpr int kDescLength = 40;
    qsizetype end = typed.size();
    while (end > 0 && typed.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    return DecodeCodePage(EncodeCodePage(typed.left(end).left(kDescLength), kDescLength));
}

std::int32_t CamIdOf(const QListWidgetItem* item) {
    return item ? item->data(kCamIdRole).toInt() : -1;
}

} // namespace vexa

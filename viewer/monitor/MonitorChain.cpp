#include "viewer/monitor/MonitorChain.h"

#include "platform/Prompt.h"
#include "viewer/monitor/CamMon.h"
#include "viewer/monitor/MonitorHost.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/util/NameOrder.h"

#include <QTreeWidget>
#include <algorithm>

namespace vexa {
namespace {

void LostMonitor(int which) {
    platform::ShowBox(nullptr, platform::AppCaption(), platform::MsgIcon::Information,
                      QStringLiteral("MainForm lost a monitor (%1)").arg(which));
}

} // namespace

MonitorRow::MonitorRow(TCamMon& entry) : QTreeWidgetItem(UserType), entry_(entry) {
    setTextAlignment(kColumnImageAge, Qt::AlignRight | Qt::AlignVCenter);
    setTextAlignment(kColumnTimer, Qt::AlignHCenter | Qt::AlignVCenter);
}

bool MonitorRow::operator<(const QTreeWidgetItem& other) const {
    const int column = treeWidget() ? treeWidget()->sortColumn() : kColumnWatching;
    if (column != kColumnWatching) {
        return QTreeWidgetItem::operator<(other);
    }
    return NameLess(text(column), other.text(column));
}

MonitorChain::MonitorChain(MonitorHost& host, QTreeWidget& list) : host_(host), list_(list) {}

MonitorChain::~MonitorChain() {
    RemoveAll();
}

TCamMon* MonitorChain::Add(std::int32_t camId, std::int32_t delay) {
    CameraRecord record;
    if (!host_.FindCamera(camId, record)) {
        return nullptr;
    }
    auto created = std::make_unique<TCamMon>(host_);
    TCamMon& entry = *created;
    entries_.push_back(std::move(created));
    entry.TakeCamera(record);
    auto* row = new MonitorRow(entry);
    row->setText(kColumnWatching, record.Desc);
    list_.addTopLevelItem(row);
    entry.Item = row;
    if (!host_.IsCameraWindowOpen(camId)) {
        entry.Resume(delay);
    } else {
        entry.Stop();
    }
    return &entry;
}

bool MonitorChain::Remove(TCamMon& entry) {
    if (entries_.empty()) {
        LostMonitor(2);
        return false;
    }
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [&entry](const auto& listed) { return listed.get() == &entry; });
    if (it == entries_.end()) {
        LostMonitor(1);
        return false;
    }
    entry.Stop();
    delete entry.Item;
    entry.Item = nullptr;
    // Taken off the chain before it is destroyed, so nothing its end sets off can find it.
    std::unique_ptr<TCamMon> gone = std::move(*it);
    entries_.erase(it);
    return true;
}

void MonitorChain::RemoveAll() {
    while (!entries_.empty()) {
        Remove(*entries_.front());
    }
}

TCamMon* MonitorChain::EntryOfRow(const QTreeWidgetItem* row) {
    if (row == nullptr || row->type() != QTreeWidgetItem::UserType) {
        return nullptr;
    }
    return &static_cast<const MonitorRow*>(row)->Entry();
}

TCamMon* MonitorChain::FindByCamera(std::int32_t camId) const {
    for (int i = 0; i < list_.topLevelItemCount(); ++i) {
        TCamMon* entry = EntryOfRow(list_.topLevelItem(i));
        if (entry != nullptr && entry->CamID == camId) {
            return entry;
        }
    }
    return nullptr;
}

std::vector<TCamMon*> MonitorChain::SelectedEntries() const {
    std::vector<TCamMon*> selected;
    for (int i = 0; i < list_.topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list_.topLevelItem(i);
        if (row->isSelected()) {
            if (TCamMon* entry = EntryOfRow(row)) {
                selected.push_back(entry);
            }
        }
    }
    return selected;
}

std::vector<TCamMon*> MonitorChain::Entries() const {
    std::vector<TCamMon*> all;
    all.reserve(entries_.size());
    for (const auto& entry : entries_) {
        all.push_back(entry.get());
    }
    return all;
}

void MonitorChain::TickAll() {
    // A tick starts and ends fetches but never adds or removes entries.
    for (const auto& entry : entries_) {
        entry->Tick();
    }
}

void MonitorChain::CameraChanged(const CameraRecord& record) {
    if (TCamMon* entry = FindByCamera(record.CamID)) {
        if (entry->Item != nullptr) {
            entry->Item->setText(kColumnWatching, record.Desc);
        }
        entry->UpdateFromCamera(record, 0);
    }
}

bool MonitorChain::RestartEntry(const CameraRecord& record, std::int32_t delay) {
    TCamMon* entry = FindByCamera(record.CamID);
    if (entry == nullptr) {
        return false;
    }
    entry->UpdateFromCamera(record, delay);
    return true;
}

void MonitorChain::CameraWindowOpened(std::int32_t camId) {
    if (TCamMon* entry = FindByCamera(camId)) {
        entry->Stop();
    }
}

void MonitorChain::CameraWindowClosed(std::int32_t camId, std::uint32_t lastCrc) {
    if (TCamMon* entry = FindByCamera(camId)) {
        if (lastCrc != 0) {
            entry->TakeLastCrc(lastCrc);
        }
        entry->Resume(0);
    }
}

void MonitorChain::CameraDeleted(std::int32_t camId) {
    if (TCamMon* entry = FindByCamera(camId)) {
        Remove(*entry);
    }
}

} // namespace vexa

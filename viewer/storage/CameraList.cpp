#include "viewer/storage/CameraList.h"

#include "platform/AtomicFile.h"
#include "platform/Prompt.h"
#include "platform/Random.h"
#include "platform/RegularFile.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/SettingsRecord.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <unordered_set>

namespace vexa {
namespace {

constexpr qint64 kRecordSize = static_cast<qint64>(CameraRecord::kSize);
constexpr std::int32_t kFirstId = 2;

CameraRecord RecordFrom(const QByteArray& bytes, qsizetype at = 0) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at;
    return CameraRecord::FromBytes(std::span<const std::uint8_t, CameraRecord::kSize>(data, CameraRecord::kSize));
}

std::int32_t Int32At(const QByteArray& bytes, qsizetype at, std::size_t offset) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at + offset;
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
}

std::int32_t CamIdOf(const QByteArray& bytes, qsizetype at = 0) {
    return Int32At(bytes, at, camera_offset::CamID);
}

// All whole records of the file; false when it is no regular file, cannot be read or is past
// the limit.
bool ReadWholeRecords(const QString& path, QByteArray& out) {
    platform::FileRead read = platform::ReadRegularFile(path, CameraList::kFileLimit);
    if (read.outcome != platform::ReadOutcome::Read) {
        return false;
    }
    out = std::move(read.bytes);
    out.truncate(out.size() - out.size() % kRecordSize);
    return true;
}

bool Exists(const QString& path) {
    return QFileInfo::exists(path);
}

} // namespace

CameraList::CameraList(QString listFile, QString tempFile)
    : listFile_(std::move(listFile)), tempFile_(std::move(tempFile)) {}

CameraList CameraList::AtPaths() {
    return CameraList(Paths().CamListFile, Paths().CamTempFile);
}

void CameraList::ShowCantOpen() const {
    // Retry or Cancel, the operation ends here.
    platform::ShowBox(nullptr, QStringLiteral("Disk Error"), platform::MsgIcon::Error,
                      QStringLiteral("Can't open ") + listFile_, platform::MsgRetry | platform::MsgCancel);
}

bool CameraList::Find(std::int32_t camId, CameraRecord& out) const {
    if (!Exists(listFile_)) {
        return false;
    }
    QFile file;
    if (!platform::OpenRegularFile(file, listFile_, QIODevice::ReadOnly) || file.size() > kFileLimit) {
        ShowCantOpen();
        return false;
    }
    for (;;) {
        const QByteArray bytes = file.read(kRecordSize);
        if (file.error() != QFileDevice::NoError) {
            ShowCantOpen();
            return false;
        }
        if (bytes.size() < kRecordSize) {
            return false;
        }
        if (CamIdOf(bytes) == camId) {
            out = RecordFrom(bytes);
            break;
        }
    }
    if (openCameras_) {
        if (const std::optional<LiveCounters> live = openCameras_->LiveCountersOf(camId)) {
            out.SaveNum = live->SaveNum;
            out.ASave = live->ASave;
        }
    }
    return true;
}

bool CameraList::Store(const CameraRecord& record) const {
    if (!Exists(listFile_)) {
        return false;
    }
    QFile file;
    if (!platform::OpenRegularFile(file, listFile_, QIODevice::ReadWrite) || file.size() > kFileLimit) {
        ShowCantOpen();
        return false;
    }
    qint64 at = 0;
    for (;;) {
        const QByteArray bytes = file.read(kRecordSize);
        if (file.error() != QFileDevice::NoError) {
            ShowCantOpen();
            return false;
        }
        if (bytes.size() < kRecordSize || CamIdOf(bytes) == record.CamID) {
            // A new record goes after the last whole one, over an incomplete tail if there is
            // one, so that every later record stays aligned.
            break;
        }
        at += kRecordSize;
    }
    const CameraRecord::Bytes bytes = record.ToBytes();
    if (!file.seek(at) || file.write(reinterpret_cast<const char*>(bytes.data()), kRecordSize) != kRecordSize ||
        !file.flush()) {
        ShowCantOpen();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        ShowCantOpen();
        return false;
    }
    return true;
}

bool CameraList::CreateIfMissing() const {
    if (Exists(listFile_)) {
        return false;
    }
    QFile file(listFile_);
    platform::CreateFileWithMode(file, listFile_, platform::kPrivateFileMode);
    return true;
}

std::int32_t CameraList::NewIdentifier() const {
    if (CreateIfMissing()) {
        return kFirstId;
    }
    QByteArray bytes;
    ReadWholeRecords(listFile_, bytes);
    std::unordered_set<std::int32_t> used;
    for (qsizetype at = 0; at < bytes.size(); at += kRecordSize) {
        const std::int32_t id = CamIdOf(bytes, at);
        if (id >= 0 && id < kIdRange) {
            used.insert(id);
        }
    }
    return DrawFreeIdentifier(used);
}

bool CameraList::Add(CameraRecord& record) const {
    const std::int32_t id = NewIdentifier();
    if (id < 0) {
        return false;
    }
    record.CamID = id;
    return Store(record);
}

std::int32_t DrawFreeIdentifier(const std::unordered_set<std::int32_t>& used) {
    constexpr auto kRange = static_cast<std::size_t>(CameraList::kIdRange);
    // Only a set this large can hold them all; counting is left to that rare case.
    if (used.size() >= kRange && std::count_if(used.begin(), used.end(), [](std::int32_t id) {
                                     return id >= 0 && id < CameraList::kIdRange;
                                 }) == static_cast<std::ptrdiff_t>(kRange)) {
        return -1;
    }
    for (;;) {
        const std::int32_t id = platform::RandomInt(CameraList::kIdRange);
        if (!used.contains(id)) {
            return id;
        }
    }
}

bool CameraList::Rewrite(const RewriteRule& rule) const {
    if (!Exists(listFile_)) {
        return true;
    }
    // The records are taken before any rule runs: a window closed by a rule may Store into the
    // old list, and that write must not reach the new one.
    QByteArray old;
    if (!ReadWholeRecords(listFile_, old)) {
        return false;
    }
    QFile temp;
    if (!platform::CreateFileWithMode(temp, tempFile_, platform::kPrivateFileMode)) {
        return false;
    }
    bool ok = true;
    for (qsizetype at = 0; ok && at < old.size(); at += kRecordSize) {
        CameraRecord record = RecordFrom(old, at);
        if (rule(record) == RecordAction::Drop) {
            continue;
        }
        const CameraRecord::Bytes bytes = record.ToBytes();
        ok = temp.write(reinterpret_cast<const char*>(bytes.data()), kRecordSize) == kRecordSize;
    }
    ok = ok && platform::SyncToDisk(temp);
    temp.close();
    ok = ok && temp.error() == QFileDevice::NoError;
    if (!ok || !platform::ReplaceFile(tempFile_, listFile_)) {
        QFile::remove(tempFile_);
        return false;
    }
    return true;
}

std::vector<CameraRecord> CameraList::ReadAll() const {
    std::vector<CameraRecord> records;
    QByteArray bytes;
    if (!ReadWholeRecords(listFile_, bytes)) {
        return records;
    }
    records.reserve(static_cast<std::size_t>(bytes.size() / kRecordSize));
    for (qsizetype at = 0; at < bytes.size(); at += kRecordSize) {
        records.push_back(RecordFrom(bytes, at));
    }
    return records;
}

std::vector<CameraRecord> CameraList::ReadCabinet(std::int32_t cabIndex) const {
    std::vector<CameraRecord> records;
    QByteArray bytes;
    if (!ReadWholeRecords(listFile_, bytes)) {
        return records;
    }
    for (qsizetype at = 0; at < bytes.size(); at += kRecordSize) {
        if (Int32At(bytes, at, camera_offset::CabIndex) == cabIndex) {
            records.push_back(RecordFrom(bytes, at));
        }
    }
    return records;
}

bool CameraList::ReportIfDamaged(QObject* owner) const {
    const platform::FileRead read = platform::ReadRegularFile(listFile_, kFileLimit);
    if (read.outcome != platform::ReadOutcome::TooLarge) {
        return false;
    }
    platform::ShowBox(
        owner, platform::AppCaption(), platform::MsgIcon::Error,
        QStringLiteral("The camera list \"%1\" is damaged (%2). It is left as it is.").arg(listFile_, read.reason));
    return true;
}

bool PrepareShippedCameraList(const CameraList& list, const SettingsRecord& settings) {
    return list.Rewrite([&settings](CameraRecord& record) {
        record.SaveDir = Paths().PicturesDir;
        ApplyFreshWindowState(record, settings);
        return RecordAction::Keep;
    });
}

} // namespace vexa

#include "viewer/storage/CameraImport.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "viewer/storage/CabIndexRules.h"
#include "viewer/storage/CabinetFile.h"
#include "viewer/storage/CabinetName.h"
#include "viewer/util/CodePage.h"
#include "viewer/util/DateTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <unordered_set>

namespace vexa {
namespace {

constexpr qsizetype kRecordSize = static_cast<qsizetype>(CameraRecord::kSize);

std::span<const std::uint8_t, CameraRecord::kSize> RecordSpan(const QByteArray& bytes, qsizetype at) {
    return std::span<const std::uint8_t, CameraRecord::kSize>(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at, CameraRecord::kSize);
}

// A record of a list of another layout, or overwritten, shows itself in length bytes larger
// than their fields.
bool IsWholeRecord(std::span<const std::uint8_t, CameraRecord::kSize> bytes) {
    for (const std::size_t at :
         {camera_offset::Desc, camera_offset::SaveName, camera_offset::UserID, camera_offset::Password}) {
        if (bytes[at] > 40) {
            return false;
        }
    }
    return true;
}

// The file whole; false with the reason when it cannot be read, is no regular file or is past
// `limit`.
bool ReadFile(const QString& path, QByteArray& out, QString& reason, qint64 limit) {
    platform::FileRead read = platform::ReadRegularFile(path, limit);
    if (read.outcome != platform::ReadOutcome::Read) {
        reason = read.reason;
        return false;
    }
    out = std::move(read.bytes);
    return true;
}

// Both names lead to one file (or, for a file not made yet, to one place in one folder).
bool SameFile(const QString& a, const QString& b) {
    const auto canonical = [](const QString& path) {
        const QFileInfo info(path);
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
    };
    return canonical(a) == canonical(b);
}

QByteArray RecordBytes(const CameraRecord& record) {
    const CameraRecord::Bytes bytes = record.ToBytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), kRecordSize);
}

// The imported tree one level below the new cabinet, appended to the cabinets there are.
QByteArray CombinedCabinetText(const CabinetTree& current, const QString& name, const CabinetTree& imported) {
    QByteArray text = current.ToText();
    text += EncodeCodePage(name) + "\r\n";
    const QByteArray importedText = imported.ToText();
    qsizetype start = 0;
    while (start < importedText.size()) {
        const qsizetype end = importedText.indexOf("\r\n", start);
        text += '\t';
        text += importedText.mid(start, end - start + 2);
        start = end + 2;
    }
    return text;
}

ImportResult Failed(ImportResult result, ImportStatus status, const QString& path, const QString& reason = {}) {
    result.status = status;
    result.path = path;
    result.reason = reason;
    return result;
}

} // namespace

QString WithFolderSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) {
        return folder;
    }
    return folder + QLatin1Char('/');
}

ImportResult ImportCameraSet(const ImportRequest& request, const CabinetTree& current, const QString& cabinetFile,
                             const CameraList& list, const ImportProgress& progress) {
    ImportResult result;
    result.cabinetName = CabinetNameFrom(request.cabinetName).value_or(ProposedImportCabinetName(platform::Now()));
    const QString folder = WithFolderSeparator(request.folder);
    const QString sourceList = QFileInfo(folder + QFileInfo(list.ListFile()).fileName()).absoluteFilePath();
    const QString sourceCabinets = QFileInfo(folder + QFileInfo(cabinetFile).fileName()).absoluteFilePath();
    if (!QFileInfo::exists(sourceList)) {
        return Failed(result, ImportStatus::MissingCameraList, sourceList);
    }
    if (!QFileInfo::exists(sourceCabinets)) {
        return Failed(result, ImportStatus::MissingCabinetFile, sourceCabinets);
    }
    if (SameFile(sourceList, list.ListFile())) {
        return Failed(result, ImportStatus::SameFolder, sourceList);
    }

    // Everything is read before anything is written, so a source that goes away part-way
    // cannot leave half an import behind.
    QString reason;
    QByteArray sourceBytes;
    if (!ReadFile(sourceList, sourceBytes, reason, CameraList::kFileLimit)) {
        return Failed(result, ImportStatus::SourceUnreadable, sourceList, reason);
    }
    QByteArray sourceCabinetText;
    if (!ReadFile(sourceCabinets, sourceCabinetText, reason, kCabinetFileLimit)) {
        return Failed(result, ImportStatus::SourceUnreadable, sourceCabinets, reason);
    }
    QByteArray ownBytes;
    if (QFileInfo::exists(list.ListFile()) && !ReadFile(list.ListFile(), ownBytes, reason, CameraList::kFileLimit)) {
        // Writing a new list without the cameras that could not be read would lose them.
        return Failed(result, ImportStatus::SourceUnreadable, list.ListFile(), reason);
    }
    ownBytes.truncate(ownBytes.size() - ownBytes.size() % kRecordSize);
    QByteArray oldCabinetText;
    const bool hadCabinetFile = QFileInfo::exists(cabinetFile);
    if (hadCabinetFile && !ReadFile(cabinetFile, oldCabinetText, reason, kCabinetFileLimit)) {
        oldCabinetText.clear(); // only needed to undo; the window's tree is the one that counts
    }

    CabinetTree imported;
    const CabinetTree::ReadResult read = imported.ReadText(sourceCabinetText);
    result.cabinets = imported.Count();
    result.cabinetsCut = !read.ok;
    result.badLevel = read.badLevel;
    result.badName = read.badName;

    const std::int32_t n = current.Count();
    std::unordered_set<std::int32_t> usedIds;
    QSet<QString> knownAddresses;
    for (qsizetype at = 0; at < ownBytes.size(); at += kRecordSize) {
        const CameraRecord own = CameraRecord::FromBytes(RecordSpan(ownBytes, at));
        usedIds.insert(own.CamID);
        knownAddresses.insert(own.URL);
    }

    result.total = static_cast<int>(sourceBytes.size() / kRecordSize);
    result.tailBytes = sourceBytes.size() % kRecordSize;
    if (progress) {
        progress(0, result.total, 0);
    }
    QByteArray newBytes = ownBytes;
    for (int i = 0; i < result.total; ++i) {
        const auto span = RecordSpan(sourceBytes, qsizetype{i} * kRecordSize);
        if (!IsWholeRecord(span)) {
            ++result.damaged;
        } else {
            CameraRecord record = CameraRecord::FromBytes(span);
            if (request.skipKnownAddresses && knownAddresses.contains(record.URL)) {
                ++result.skipped;
            } else if (const std::int32_t id = DrawFreeIdentifier(usedIds); id < 0) {
                ++result.noIdentifier;
            } else {
                // -1 (made while the other set had no cabinet) lands in the new cabinet, as
                // does a camera whose cabinet was not imported.
                if (record.CabIndex < -1 || record.CabIndex >= result.cabinets) {
                    ++result.rehomed;
                    record.CabIndex = n;
                } else {
                    record.CabIndex = cabindex::AfterImport(record.CabIndex, n);
                }
                usedIds.insert(id);
                record.CamID = id;
                knownAddresses.insert(record.URL);
                newBytes += RecordBytes(record);
                ++result.imported;
            }
        }
        if (progress) {
            progress(i + 1, result.total, result.imported);
        }
    }

    QFile scratch;
    if (!platform::CreateFileWithMode(scratch, list.TempFile(), platform::kPrivateFileMode, &reason)) {
        return Failed(result, ImportStatus::WriteFailed, list.TempFile(), reason);
    }
    bool written = scratch.write(newBytes) == newBytes.size();
    if (!written) {
        reason = scratch.errorString();
    }
    written = written && platform::SyncToDisk(scratch, &reason);
    scratch.close();
    if (!written) {
        QFile::remove(list.TempFile());
        return Failed(result, ImportStatus::WriteFailed, list.ListFile(), reason);
    }
    // The cabinets come first: a list never points to cabinets that are not there.
    if (!platform::WriteFileAtomically(cabinetFile, CombinedCabinetText(current, result.cabinetName, imported),
                                       platform::kPublicFileMode, &reason)) {
        QFile::remove(list.TempFile());
        return Failed(result, ImportStatus::WriteFailed, cabinetFile, reason);
    }
    if (!platform::ReplaceFile(list.TempFile(), list.ListFile(), &reason)) {
        QFile::remove(list.TempFile());
        if (hadCabinetFile) {
            platform::WriteFileAtomically(cabinetFile, oldCabinetText, platform::kPublicFileMode);
        }
        return Failed(result, ImportStatus::WriteFailed, list.ListFile(), reason);
    }
    return result;
}

QString ProposedImportFolder() {
    const QString programFiles = QDir::homePath() + QStringLiteral("/.local/opt/Vexaview/");
    if (QFileInfo(programFiles).isDir()) {
        return programFiles;
    }
    const QString atRoot = QStringLiteral("/Vexaview/");
    if (QFileInfo(atRoot).isDir()) {
        return atRoot;
    }
    return WithFolderSeparator(QDir::currentPath());
}

QString ProposedImportCabinetName(platform::DateTime today) {
    const CivilTime date = DecodeDateTime(today);
    return QStringLiteral("Imports %1/%2/%3")
        .arg(date.month)
        .arg(date.day)
        .arg(date.year % 100, 2, 10, QLatin1Char('0'));
}

platform::MessageRequest ImportReport(const ImportResult& result, QObject* owner) {
    platform::MessageRequest box;
    box.owner = owner;
    box.caption = QStringLiteral("Error Importing");
    box.icon = platform::MsgIcon::Error;
    box.buttons = platform::MsgOk;
    switch (result.status) {
    case ImportStatus::MissingCameraList:
    case ImportStatus::MissingCabinetFile:
        box.text = QStringLiteral("Can't find file \"%1\". Import canceled.").arg(result.path);
        return box;
    case ImportStatus::SameFolder:
        box.text = QStringLiteral("Folder to import from is the same as folder to import to. Import canceled.");
        return box;
    case ImportStatus::SourceUnreadable:
        box.text = QStringLiteral("Can't read file \"%1\": %2. Import canceled.").arg(result.path, result.reason);
        return box;
    case ImportStatus::WriteFailed:
        box.text = QStringLiteral("Can't write file \"%1\": %2. Import canceled; no camera or cabinet was changed.")
                       .arg(result.path, result.reason);
        return box;
    case ImportStatus::Imported:
        break;
    }
    QStringList notes;
    if (result.damaged > 0) {
        notes << QStringLiteral("%1 damaged camera record(s) were not imported.").arg(result.damaged);
    }
    if (result.tailBytes > 0) {
        notes << QStringLiteral(
                     "The last %1 bytes of the camera list do not form a whole record and were not imported.")
                     .arg(result.tailBytes);
    }
    if (result.cabinetsCut) {
        notes << QStringLiteral("Invalid level (%1) for item \"%2\": that cabinet and the ones after it were not "
                                "imported.")
                     .arg(result.badLevel)
                     .arg(result.badName);
    }
    if (result.rehomed > 0) {
        notes << QStringLiteral("%1 camera(s) whose cabinet was not imported were put into \"%2\".")
                     .arg(result.rehomed)
                     .arg(result.cabinetName);
    }
    if (result.noIdentifier > 0) {
        notes << QStringLiteral("%1 camera(s) were not imported: the list has no free camera identifier left.")
                     .arg(result.noIdentifier);
    }
    // Also an import that added no camera says so: its cabinets were still created.
    box.caption = QStringLiteral("Import - Vexaview");
    box.text = QStringLiteral("Imported %1 of %2 cameras.").arg(result.imported).arg(result.total);
    if (notes.isEmpty()) {
        box.icon = platform::MsgIcon::Information;
        return box;
    }
    box.icon = platform::MsgIcon::Warning;
    box.text += QStringLiteral(" The files imported from were damaged:\n\n") + notes.join(QLatin1Char('\n'));
    return box;
}

} // namespace vexa

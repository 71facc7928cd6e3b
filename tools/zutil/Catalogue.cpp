#include "tools/zutil/Catalogue.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "viewer/storage/CabinetFile.h"
#include "viewer/storage/CameraList.h"
#include "viewer/storage/ShortString.h"
#include "viewer/util/CodePage.h"

#include <QFile>
#include <QFileInfo>

namespace vexa::zutil {
namespace {

struct FieldPlace {
    std::size_t offset;
    std::size_t size; // length byte included
};

FieldPlace PlaceOf(TextField field) {
    namespace off = camera_offset;
    switch (field) {
    case TextField::URL:
        return {off::URL, 256};
    case TextField::Web:
        return {off::Web, 256};
    case TextField::SaveDir:
        return {off::SaveDir, 256};
    case TextField::Desc:
        return {off::Desc, 41};
    case TextField::SaveName:
        return {off::SaveName, 41};
    case TextField::UserID:
        return {off::UserID, 41};
    case TextField::Password:
        return {off::Password, 41};
    }
    return {0, 0};
}

// A missing file reads as empty: the viewer has not written it yet. Only a regular file within
// the limit the viewer itself reads is taken.
bool ReadFileIfAny(const QString& path, QByteArray& bytes, QString& error, qint64 limit) {
    bytes.clear();
    platform::FileRead read = platform::ReadRegularFile(path, limit);
    switch (read.outcome) {
    case platform::ReadOutcome::Read:
        bytes = std::move(read.bytes);
        return true;
    case platform::ReadOutcome::Missing:
        return true;
    case platform::ReadOutcome::TooLarge:
        error = QStringLiteral("%1 is damaged: %2").arg(path, read.reason);
        return false;
    case platform::ReadOutcome::NotRegular:
    case platform::ReadOutcome::Failed:
        break;
    }
    error = QStringLiteral("cannot read %1: %2").arg(path, read.reason);
    return false;
}

// Keeps a copy of the existing file as its one backup, replacing an older backup in one step.
bool KeepBackup(const QString& path, unsigned mode, QString& error) {
    const QString backup = path + QStringLiteral(".bak");
    const platform::FileRead old = platform::ReadRegularFile(path, CameraList::kFileLimit);
    QString reason = old.reason;
    if (old.outcome != platform::ReadOutcome::Read ||
        !platform::WriteFileAtomically(backup, old.bytes, mode, &reason)) {
        error = QStringLiteral("cannot keep a backup of %1 as %2 (%3); nothing was changed").arg(path, backup, reason);
        return false;
    }
    return true;
}

bool RefuseExisting(const QString& path, bool replace, QString& error) {
    if (QFileInfo::exists(path) && !replace) {
        error = QStringLiteral("%1 exists; choose a new file, or give --replace to keep a backup of it and replace it")
                    .arg(path);
        return true;
    }
    return false;
}

} // namespace

const char* TextFieldName(TextField field) {
    switch (field) {
    case TextField::URL:
        return "URL";
    case TextField::Web:
        return "Web";
    case TextField::SaveDir:
        return "SaveDir";
    case TextField::Desc:
        return "Desc";
    case TextField::SaveName:
        return "SaveName";
    case TextField::UserID:
        return "UserID";
    case TextField::Password:
        return "Password";
    }
    return "";
}

int TextFieldCapacity(TextField field) {
    return static_cast<int>(PlaceOf(field).size) - 1;
}

QByteArray TextBytes(const CameraRecord::Bytes& record, TextField field) {
    const FieldPlace place = PlaceOf(field);
    return ReadShortBytes(std::span<const std::uint8_t>(record).subspan(place.offset, place.size));
}

bool SetTextBytes(CameraRecord::Bytes& record, TextField field, const QByteArray& bytes) {
    const FieldPlace place = PlaceOf(field);
    if (bytes.size() > static_cast<qsizetype>(place.size - 1)) {
        return false;
    }
    WriteShortBytes(std::span<std::uint8_t>(record).subspan(place.offset, place.size), bytes);
    return true;
}

std::vector<CabinetLine> SplitCabinetText(const QByteArray& text) {
    std::vector<CabinetLine> lines;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = at;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
            ++end;
        }
        const QByteArray line = text.mid(at, end - at);
        qsizetype depth = 0;
        while (depth < line.size() && (line[depth] == '\t' || line[depth] == ' ')) {
            ++depth;
        }
        lines.push_back({static_cast<int>(depth), DecodeCodePage(line.constData() + depth, line.size() - depth)});
        // CR LF, CR or LF end a line.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
            ++end;
        }
        at = end + 1;
    }
    return lines;
}

QByteArray CabinetText(const std::vector<CabinetLine>& cabinets) {
    QByteArray text;
    for (const CabinetLine& line : cabinets) {
        text += QByteArray(line.level, '\t') + EncodeCodePage(line.name) + "\r\n";
    }
    return text;
}

std::vector<QString> CabinetPaths(const std::vector<CabinetLine>& cabinets) {
    std::vector<QString> paths;
    std::vector<QString> stack;
    for (const CabinetLine& line : cabinets) {
        stack.resize(std::min<std::size_t>(stack.size(), static_cast<std::size_t>(line.level)));
        stack.push_back(line.name);
        paths.push_back(QStringList(stack.begin(), stack.end()).join(QLatin1Char('/')));
    }
    return paths;
}

bool ReadCameraFile(const QString& path, std::vector<CameraRecord::Bytes>& out, qint64& tailBytes, QString& error) {
    out.clear();
    tailBytes = 0;
    QByteArray bytes;
    if (!ReadFileIfAny(path, bytes, error, CameraList::kFileLimit)) {
        return false;
    }
    const qsizetype size = static_cast<qsizetype>(CameraRecord::kSize);
    tailBytes = bytes.size() % size;
    for (qsizetype at = 0; at + size <= bytes.size(); at += size) {
        CameraRecord::Bytes record{};
        std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at, size, record.begin());
        out.push_back(record);
    }
    return true;
}

bool ReadCabinetFile(const QString& path, std::vector<CabinetLine>& out, QString& error) {
    out.clear();
    QByteArray text;
    if (!ReadFileIfAny(path, text, error, kCabinetFileLimit)) {
        return false;
    }
    out = SplitCabinetText(text);
    return true;
}

bool WriteNewFile(const QString& path, const QByteArray& data, unsigned mode, bool replace, QString& error) {
    if (RefuseExisting(path, replace, error)) {
        return false;
    }
    platform::RemoveStaleTemporaryFiles(path);
    if (QFileInfo::exists(path) && !KeepBackup(path, mode, error)) {
        return false;
    }
    QString reason;
    if (!platform::WriteFileAtomically(path, data, mode, &reason)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    }
    return true;
}

bool WriteCataloguePair(const QString& listPath, const QString& cabinetPath, const Catalogue& catalogue, bool replace,
                        QString& error) {
    if (RefuseExisting(listPath, replace, error) || RefuseExisting(cabinetPath, replace, error)) {
        return false;
    }
    platform::RemoveStaleTemporaryFiles(listPath);
    platform::RemoveStaleTemporaryFiles(cabinetPath);
    QByteArray oldCabinets;
    const bool hadCabinets = QFileInfo::exists(cabinetPath);
    if (hadCabinets && !ReadFileIfAny(cabinetPath, oldCabinets, error, kCabinetFileLimit)) {
        return false;
    }
    if ((QFileInfo::exists(listPath) && !KeepBackup(listPath, platform::kPrivateFileMode, error)) ||
        (hadCabinets && !KeepBackup(cabinetPath, platform::kPublicFileMode, error))) {
        return false;
    }
    QString staged;
    QString reason;
    if (!platform::StageFile(listPath, CameraFileBytes(catalogue.cameras), platform::kPrivateFileMode, staged,
                             &reason)) {
        error = QStringLiteral("cannot write %1: %2; nothing was changed").arg(listPath, reason);
        return false;
    }
    // The cabinets come first: a list never points to cabinets that are not there.
    if (!platform::WriteFileAtomically(cabinetPath, CabinetText(catalogue.cabinets), platform::kPublicFileMode,
                                       &reason)) {
        QFile::remove(staged);
        error = QStringLiteral("cannot write %1: %2; nothing was changed").arg(cabinetPath, reason);
        return false;
    }
    if (!platform::ReplaceFile(staged, listPath, &reason)) {
        QFile::remove(staged);
        if (hadCabinets) {
            platform::WriteFileAtomically(cabinetPath, oldCabinets, platform::kPublicFileMode);
        } else {
            QFile::remove(cabinetPath);
        }
        error = QStringLiteral("cannot write %1: %2; nothing was changed").arg(listPath, reason);
        return false;
    }
    return true;
}

QByteArray CameraFileBytes(const std::vector<CameraRecord::Bytes>& cameras) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(cameras.size() * CameraRecord::kSize));
    for (const CameraRecord::Bytes& record : cameras) {
        bytes.append(reinterpret_cast<const char*>(record.data()), static_cast<qsizetype>(record.size()));
    }
    return bytes;
}

} // namespace vexa::zutil

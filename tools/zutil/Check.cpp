#include "tools/zutil/Check.h"

#include "viewer/storage/CameraList.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/RecordBytes.h"

#include <set>
#include <vector>

namespace vexa::zutil {
namespace {

namespace off = camera_offset;

struct FlagField {
    const char* name;
    std::size_t offset;
};
constexpr FlagField kFlags[] = {{"ASave", off::ASave},
                                {"VThumbnail", off::VThumbnail},
                                {"VOriginal", off::VOriginal},
                                {"VResizable", off::VResizable},
                                {"VMenu", off::VMenu},
                                {"VBrightness", off::VBrightness},
                                {"VStatusLines", off::VStatusLines}};

QString Where(std::size_t index, const CameraRecord::Bytes& record) {
    return QStringLiteral("record %1 (CamID %2)").arg(index + 1).arg(record::GetInt32(record, off::CamID));
}

// The length byte of a text field as stored, which may claim more than the field holds.
int StoredLength(const CameraRecord::Bytes& record, TextField field) {
    std::size_t offset = 0;
    switch (field) {
    case TextField::URL:
        offset = off::URL;
        break;
    case TextField::Web:
        offset = off::Web;
        break;
    case TextField::SaveDir:
        offset = off::SaveDir;
        break;
    case TextField::Desc:
        offset = off::Desc;
        break;
    case TextField::SaveName:
        offset = off::SaveName;
        break;
    case TextField::UserID:
        offset = off::UserID;
        break;
    case TextField::Password:
        offset = off::Password;
        break;
    }
    return record[offset];
}

bool IdInRange(std::int32_t id) {
    return id >= 0 && id < CameraList::kIdRange;
}

bool CabinetExists(std::int32_t cabIndex, std::size_t cabinets) {
    return cabIndex >= 0 && static_cast<std::size_t>(cabIndex) < cabinets;
}

} // namespace

CheckReport CheckCatalogue(const Catalogue& catalogue, qint64 tailBytes) {
    CheckReport report;
    if (tailBytes != 0) {
        report.damage << QStringLiteral("camera list: %1 bytes after the last whole record").arg(tailBytes);
    }
    for (std::size_t i = 0; i < catalogue.cabinets.size(); ++i) {
        const int previous = i == 0 ? -1 : catalogue.cabinets[i - 1].level;
        if (i > 0 && catalogue.cabinets[i].level > previous + 1) {
            report.damage << QStringLiteral("cabinet file: line %1 \"%2\" is at level %3, more than one below "
                                            "the line before")
                                 .arg(i + 1)
                                 .arg(catalogue.cabinets[i].name)
                                 .arg(catalogue.cabinets[i].level);
        } else if (i == 0 && catalogue.cabinets[i].level > 0) {
            report.notes << QStringLiteral("cabinet file: the first line is indented; it is read at the top level");
        }
    }
    std::set<std::int32_t> seen;
    for (std::size_t i = 0; i < catalogue.cameras.size(); ++i) {
        const CameraRecord::Bytes& r = catalogue.cameras[i];
        const QString where = Where(i, r);
        for (const TextField field : kTextFields) {
            if (StoredLength(r, field) > TextFieldCapacity(field)) {
                report.damage << QStringLiteral("%1: %2 claims %3 bytes, the field holds %4")
                                     .arg(where, TextFieldName(field))
                                     .arg(StoredLength(r, field))
                                     .arg(TextFieldCapacity(field));
            }
        }
        for (const FlagField& flag : kFlags) {
            if (r[flag.offset] > 1) {
                report.damage << QStringLiteral("%1: %2 is %3, not 0 or 1").arg(where, flag.name).arg(r[flag.offset]);
            }
        }
        const std::int32_t id = record::GetInt32(r, off::CamID);
        if (!IdInRange(id)) {
            report.damage << QStringLiteral("%1: CamID is outside 0..31999").arg(where);
        } else if (!seen.insert(id).second) {
            report.damage << QStringLiteral("%1: CamID is used by an earlier record too").arg(where);
        }
        const std::int32_t cab = record::GetInt32(r, off::CabIndex);
        if (cab == -1) {
            report.notes << QStringLiteral("%1: CabIndex is -1, the camera shows in no cabinet").arg(where);
        } else if (!CabinetExists(cab, catalogue.cabinets.size())) {
            report.damage << QStringLiteral("%1: CabIndex %2 names no cabinet (there are %3)")
                                 .arg(where)
                                 .arg(cab)
                                 .arg(catalogue.cabinets.size());
        }
        const std::int32_t interval = record::GetInt32(r, off::Interval);
        if (interval < kMinIntervalSeconds || interval > kMaxIntervalSeconds) {
            report.damage << QStringLiteral("%1: refresh time %2 is outside 5..9999 seconds").arg(where).arg(interval);
        }
        if (TextBytes(r, TextField::URL).isEmpty()) {
            report.notes << QStringLiteral("%1: no picture address").arg(where);
        }
    }
    return report;
}

Catalogue RepairCatalogue(const Catalogue& catalogue, QStringList& log, int* withoutIdentifier) {
    Catalogue out = catalogue;
    for (std::size_t i = 0; i < out.cabinets.size(); ++i) {
        const int allowed = i == 0 ? 0 : out.cabinets[i - 1].level + 1;
        if (out.cabinets[i].level > allowed) {
            log << QStringLiteral("cabinet line %1 \"%2\": level %3 -> %4")
                       .arg(i + 1)
                       .arg(out.cabinets[i].name)
                       .arg(out.cabinets[i].level)
                       .arg(allowed);
            out.cabinets[i].level = allowed;
        }
    }
    std::set<std::int32_t> used;
    for (const CameraRecord::Bytes& r : out.cameras) {
        used.insert(record::GetInt32(r, off::CamID));
    }
    // The identifiers no record holds, in the order they are handed out: from 2 up, as the
    // viewer's first one, then 0 and 1.
    std::vector<std::int32_t> freeIds;
    for (std::int32_t n = 0; n < CameraList::kIdRange; ++n) {
        const std::int32_t candidate = (n + 2) % CameraList::kIdRange;
        if (!used.contains(candidate)) {
            freeIds.push_back(candidate);
        }
    }
    std::size_t nextFree = 0;
    std::set<std::int32_t> kept;
    int recoveredIndex = -1;
    for (std::size_t i = 0; i < out.cameras.size(); ++i) {
        CameraRecord::Bytes& r = out.cameras[i];
        const QString where = Where(i, r);
        for (const TextField field : kTextFields) {
            const int stored = StoredLength(r, field);
            if (stored > TextFieldCapacity(field)) {
                SetTextBytes(r, field, TextBytes(r, field));
                log << QStringLiteral("%1: %2 length %3 -> %4")
                           .arg(where, TextFieldName(field))
                           .arg(stored)
                           .arg(TextFieldCapacity(field));
            }
        }
        for (const FlagField& flag : kFlags) {
            if (r[flag.offset] > 1) {
                log << QStringLiteral("%1: %2 %3 -> 1").arg(where, flag.name).arg(r[flag.offset]);
                r[flag.offset] = 1;
            }
        }
        const std::int32_t id = record::GetInt32(r, off::CamID);
        if (!IdInRange(id) || kept.contains(id)) {
            if (nextFree == freeIds.size()) {
                if (withoutIdentifier != nullptr) {
                    ++*withoutIdentifier;
                }
                log << QStringLiteral("%1: no identifier is left for it").arg(where);
            } else {
                const std::int32_t given = freeIds[nextFree++];
                record::PutInt32(r, off::CamID, given);
                log << QStringLiteral("%1: CamID -> %2").arg(where).arg(given);
                kept.insert(given);
            }
        } else {
            kept.insert(id);
        }
        const std::int32_t interval = record::GetInt32(r, off::Interval);
        const std::int32_t bounded = std::clamp(interval, kMinIntervalSeconds, kMaxIntervalSeconds);
        if (bounded != interval) {
            record::PutInt32(r, off::Interval, bounded);
            log << QStringLiteral("%1: refresh time %2 -> %3").arg(where).arg(interval).arg(bounded);
        }
        const std::int32_t cab = record::GetInt32(r, off::CabIndex);
        if (cab != -1 && !CabinetExists(cab, catalogue.cabinets.size())) {
            if (recoveredIndex < 0) {
                recoveredIndex = static_cast<int>(out.cabinets.size());
                out.cabinets.push_back({0, QString::fromLatin1(kRecoveredCabinet)});
                log << QStringLiteral("new cabinet \"%1\" at position %2")
                           .arg(QString::fromLatin1(kRecoveredCabinet))
                           .arg(recoveredIndex);
            }
            record::PutInt32(r, off::CabIndex, recoveredIndex);
            log << QStringLiteral("%1: CabIndex %2 -> %3").arg(where).arg(cab).arg(recoveredIndex);
        }
    }
    return out;
}

} // namespace vexa::zutil

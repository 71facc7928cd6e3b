#pragma once

#include "tools/zutil/Catalogue.h"

#include <QString>
#include <QStringList>

namespace vexa::zutil {

// What a check found. Damage is what the viewer cannot use as it stands (it would misread or
// hide a camera); notes are unusual but valid values.
struct CheckReport {
    QStringList damage;
    QStringList notes;
    bool clean() const { return damage.isEmpty(); }
};

// Checks the records and the cabinet lines against each other: whole records, length bytes,
// flags, identifiers (range, duplicates), refresh times, and CabIndex values that name no
// cabinet; cabinet lines more than one level deeper than the line before.
CheckReport CheckCatalogue(const Catalogue& catalogue, qint64 tailBytes);

// The name of the cabinet that repair adds for cameras whose cabinet is gone.
inline const char kRecoveredCabinet[] = "Recovered cameras";

// Repairs what CheckCatalogue calls damage, keeping every camera: an incomplete tail is dropped,
// length bytes and flags are brought into range, a missing or repeated identifier gets an unused
// one, a refresh time is kept within 5..9999, a cabinet line too deep is raised to one level
// below the line before (so positions stay), and cameras whose CabIndex names no cabinet go to a
// new top-level cabinet "Recovered cameras" at the end. `log` lists every change. A camera for
// which no identifier in 0..31999 is left keeps its own, and is counted in `withoutIdentifier`.
Catalogue RepairCatalogue(const Catalogue& catalogue, QStringList& log, int* withoutIdentifier = nullptr);

} // namespace vexa::zutil

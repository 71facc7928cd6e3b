#pragma once

#include "viewer/storage/CabinetTree.h"

#include <QString>

class QObject;

namespace vexa {

enum class CabinetLoad {
    Loaded,       // the whole file was read
    Created,      // no file: the tree is the one cabinet "General", and the file was written
    InvalidLevel, // a line was too deep; reported once; the cabinets before it are in the tree
    Unreadable,   // the file exists but cannot be read; the tree was left as it was
};

// Reads the cabinet file into `tree`. Message boxes are owned by `owner`.
CabinetLoad LoadCabinetFile(const QString& path, CabinetTree& tree, QObject* owner = nullptr);

// Replaces the cabinet file with the tree in one step. A failure is reported in the standard
// error box; the old file stays.
bool SaveCabinetFile(const QString& path, const CabinetTree& tree, QObject* owner = nullptr);

} // namespace vexa

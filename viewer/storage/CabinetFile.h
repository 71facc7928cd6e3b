#pragma once

#include "viewer/storage/CabinetTree.h"

#include <QString>

class QObject;

namespace vexa {

enum class CabinetLoad {
    Loaded,       // the whole file was read
    Created,      // no file: the tree is the one cabinet "General", and the file was written
    InvalidLevel, // a line was too deep; reported once; the cabinets before it are in the tree
    Unreadable,   // the file exists but cannot be read (or is no regular file); the tree was left
                  // as it was
    TooLarge,     // past kCabinetFileLimit: reported as damaged, the tree and the file left as they were
};

// Far beyond any real tree (100,000 cabinets of 40 characters); a larger file is damage.
constexpr qint64 kCabinetFileLimit = 4 << 20;

// Reads the cabinet file into `tree`. Message boxes are owned by `owner`.
CabinetLoad LoadCabinetFile(const QString& path, CabinetTree& tree, QObject* owner = nullptr);

// Replaces the cabinet file with the tree in one step. A failure is reported in the standard
// error box; the old file stays.
bool SaveCabinetFile(const QString& path, const CabinetTree& tree, QObject* owner = nullptr);

} // namespace vexa

#pragma once

#include "platform/Clock.h"

#include <QByteArray>
#include <QString>

namespace vexa {

enum class CopyMode { Replace, NewOnly };

// Copies a file in 8 KiB blocks and gives the copy the source's last-write time. Returns false
// when the source cannot be read or the destination cannot be created or fully written; a
// partly written copy is removed. NewOnly never replaces an existing destination.
bool CopyFileKeepTime(const QString& source, const QString& destination, CopyMode mode = CopyMode::Replace);

// Writes `bytes` as a new file, never over an existing one. Returns false when the file cannot
// be created or fully written; a partly written file is removed.
bool WriteNewFile(const QByteArray& bytes, const QString& destination);

// Sets a file's last-write time to the local time t, cut to the two-second steps of a DOS
// date-time (1980..2107). Returns false when that fails or t is out of range.
bool StampFileTime(const QString& fileName, platform::DateTime t);

} // namespace vexa

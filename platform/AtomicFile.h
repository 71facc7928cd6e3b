#pragma once

#include <QByteArray>
#include <QString>

class QFile;
class QFileDevice;

namespace platform {

// File replacement that a crash cannot tear: data go to a new file in the target's folder,
// are flushed to the disk, and only then take the target's name with one rename(2). A reader
// (or the next start) sees either the old file or the new one, never a mix or nothing.

// Mode for files that may hold credentials: readable and writable by the user only.
constexpr unsigned kPrivateFileMode = 0600;
// Mode for other data files (the umask still applies).
constexpr unsigned kPublicFileMode = 0644;

// Writes `data` to a temporary file beside `path`, syncs it, and renames it over `path`. The
// file gets `mode` less the bits the umask withholds (never less than 0600).
// On failure `path` is untouched, the temporary file is removed, and `error` (when given)
// receives the system's reason.
bool WriteFileAtomically(const QString& path, const QByteArray& data, unsigned mode, QString* error = nullptr);

// The first half of WriteFileAtomically: `data` in a synced temporary file beside `path`, named
// in `tempName`, for ReplaceFile to move over `path` later. Two files can so be written whole
// before either takes its name. On failure nothing is left behind.
bool StageFile(const QString& path, const QByteArray& data, unsigned mode, QString& tempName, QString* error = nullptr);

// Removes what interrupted writes of `path` left behind: its temporary files (the name of `path`
// with ".~" and six letters or digits) not changed for a minute, so that a write under way
// elsewhere keeps its own. Gives how many went.
int RemoveStaleTemporaryFiles(const QString& path);

// Creates `path` anew (an existing file of that name is removed first, so the mode always
// applies) and opens `file` on it for writing.
bool CreateFileWithMode(QFile& file, const QString& path, unsigned mode, QString* error = nullptr);

// Flushes Qt's buffer and the kernel's cache of an open file to the disk.
bool SyncToDisk(QFileDevice& file, QString* error = nullptr);

// Renames `from` over `to` in one step (the old `to` disappears with it) and syncs the folder
// so that the new name survives a power cut.
bool ReplaceFile(const QString& from, const QString& to, QString* error = nullptr);

} // namespace platform

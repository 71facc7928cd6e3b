#pragma once

#include "viewer/storage/CabinetTree.h"
#include "viewer/storage/CameraRecord.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace vexa::zutil {

// The deepest cabinet level any import takes; deeper is no real tree.
constexpr int kMaxCabinetLevel = 255;
// As many cabinets as a cabinet file within its size limit is meant to hold.
constexpr int kMaxCabinets = 100000;

// One cabinet line of the cabinet file: its depth and its name.
struct CabinetLine {
    int level = 0;
    QString name;
};

// A camera list and a cabinet file as zutil handles them: the cabinets in file order (their
// index is the position a CabIndex names) and the cameras as their raw 976-byte records, so
// nothing of a record is lost between reading and writing.
struct Catalogue {
    std::vector<CabinetLine> cabinets;
    std::vector<CameraRecord::Bytes> cameras;
};

// The text fields of a record, in record order.
enum class TextField { URL, Web, SaveDir, Desc, SaveName, UserID, Password };
constexpr TextField kTextFields[] = {TextField::URL,      TextField::Web,    TextField::SaveDir, TextField::Desc,
                                     TextField::SaveName, TextField::UserID, TextField::Password};
const char* TextFieldName(TextField field);
// Capacity of the field in bytes (255 or 40).
int TextFieldCapacity(TextField field);
// The significant bytes of a text field.
QByteArray TextBytes(const CameraRecord::Bytes& record, TextField field);
// Stores the bytes into the field; false (and nothing written) when they are longer than it holds.
bool SetTextBytes(CameraRecord::Bytes& record, TextField field, const QByteArray& bytes);

// The cabinet lines of a cabinet file's text, levels exactly as written (not checked).
std::vector<CabinetLine> SplitCabinetText(const QByteArray& text);
// The cabinet file's text for the lines (depth in TABs, name, CR LF).
QByteArray CabinetText(const std::vector<CabinetLine>& cabinets);
// "Parent/Child" names of every cabinet, by position.
std::vector<QString> CabinetPaths(const std::vector<CabinetLine>& cabinets);

// Reading the two files. False, with the reason in `error`, when a file exists but cannot be
// read; a missing file reads as empty. `tailBytes` receives the bytes after the last whole record.
bool ReadCameraFile(const QString& path, std::vector<CameraRecord::Bytes>& out, qint64& tailBytes, QString& error);
bool ReadCabinetFile(const QString& path, std::vector<CabinetLine>& out, QString& error);

// Writes a new file in one step (mode 0600 for camera lists, which may hold passwords). An
// existing file is never replaced unless `replace` is set, and then only after a copy of it was
// kept as "<path>.bak" (the one backup: an older one is replaced). False with the reason in
// `error`.
bool WriteNewFile(const QString& path, const QByteArray& data, unsigned mode, bool replace, QString& error);

// Writes a camera list and its cabinet file as a pair, the way the viewer's import does: the new
// list is written whole and synced under a temporary name, the cabinet file is replaced, and only
// then does the list take its name; a failure on the way puts the old cabinet file back. Stale
// temporary files of earlier interrupted runs go first. Existing files are replaced only with
// `replace`, each after its one ".bak" copy was kept.
bool WriteCataloguePair(const QString& listPath, const QString& cabinetPath, const Catalogue& catalogue, bool replace,
                        QString& error);
QByteArray CameraFileBytes(const std::vector<CameraRecord::Bytes>& cameras);

} // namespace vexa::zutil

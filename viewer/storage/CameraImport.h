#pragma once

#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "viewer/storage/CabinetTree.h"
#include "viewer/storage/CameraList.h"

#include <QString>
#include <functional>

class QObject;

namespace vexa {

// Copies the cabinets and cameras of another set of data files into this one. Nothing that is
// here already changes: the imported cabinets hang below one new top-level cabinet appended to
// the tree, and the imported cameras are appended with new identifiers.
//
// The new camera list is written whole to the scratch file first, then the cabinet file is
// replaced, and only then does the scratch file take the list's name. A failure at any step
// leaves both files as they were (or, should the last rename fail, the old list with the new,
// still empty cabinets), so the two always agree.

struct ImportRequest {
    QString folder;      // the source folder; the files in it carry this set's own file names
    QString cabinetName; // the new top-level cabinet
    bool skipKnownAddresses = true;
};

enum class ImportStatus {
    Imported,
    MissingCameraList,  // refused before anything was written
    MissingCabinetFile, // refused
    SameFolder,         // refused: the source is this set itself
    SourceUnreadable,   // nothing was written
    WriteFailed,        // nothing was changed
};

struct ImportResult {
    ImportStatus status = ImportStatus::Imported;
    QString path;   // the file a refusal or failure concerns
    QString reason; // the system's reason for a failure
    QString cabinetName;
    int total = 0;    // whole records in the source list
    int imported = 0; // appended to this list
    int skipped = 0;  // picture address already in the list
    int damaged = 0;  // records whose fields do not fit their sizes
    qint64 tailBytes = 0;
    int cabinets = 0; // cabinets taken from the source, below the new one
    bool cabinetsCut = false;
    int badLevel = 0;
    QString badName;
    int rehomed = 0;      // cameras whose cabinet did not come along; they are in the new cabinet
    int noIdentifier = 0; // cameras left out because every identifier is taken
};

// Called before the first record (read = 0) and after every record.
using ImportProgress = std::function<void(int read, int total, int imported)>;

// Imports into the cabinet file at `cabinetFile`, whose cabinets are `current` (the window's
// tree, which is the only copy between saves), and the camera list `list`.
ImportResult ImportCameraSet(const ImportRequest& request, const CabinetTree& current, const QString& cabinetFile,
                             const CameraList& list, const ImportProgress& progress = {});

// The folder as the import uses it: a "/" appended unless it is empty or ends in one.
QString WithFolderSeparator(const QString& folder);

// The first existing of: the program files folder's Vexaview folder, "/Vexaview/", the current
// folder.
QString ProposedImportFolder();

// "Imports " and the date as m/d/yy.
QString ProposedImportCabinetName(platform::DateTime today);

// The box to show for the result: a refusal, a failure, or the count of cameras imported with,
// for a damaged source, what it kept out.
platform::MessageRequest ImportReport(const ImportResult& result, QObject* owner);

} // namespace vexa

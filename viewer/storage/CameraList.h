#pragma once

#include "viewer/storage/CameraRecord.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

class QObject;

namespace vexa {

struct SettingsRecord;

// The live values of an open camera window, which are newer than its stored record.
struct LiveCounters {
    std::int32_t SaveNum = 0;
    bool ASave = false;
};

// Answers for the open camera windows; the main window's camera-window list implements it.
class OpenCameraLookup {
public:
    virtual ~OpenCameraLookup() = default;
    // The counters of the open window of `camId`, or nothing when no window of it is open.
    virtual std::optional<LiveCounters> LiveCountersOf(std::int32_t camId) const = 0;
};

enum class RecordAction { Keep, Drop };

// Decides what becomes of one record in a rewrite: keep it (changed in place or not) or drop it.
// A rule that drops a camera closes its window and monitor entry first; the window's close may
// Find and Store the same file, and what it stores is discarded with the old file.
using RewriteRule = std::function<RecordAction(CameraRecord&)>;

// The camera list file: whole CameraRecords one after the other; trailing bytes that do not form
// a whole record are ignored. Every operation opens the file, works and closes it again.
class CameraList {
public:
    static constexpr std::int32_t kIdRange = 32000; // identifiers are 0..31999
    // Twice the records that 32,000 identifiers can name; a larger list is damage and is neither
    // read nor written.
    static constexpr qint64 kFileLimit = 64 << 20;

    CameraList(QString listFile, QString tempFile);
    // The files at Paths().CamListFile and Paths().CamTempFile.
    static CameraList AtPaths();

    // Where Find gets the live counters of open windows (nullptr: none). Not owned.
    void SetOpenCameraLookup(const OpenCameraLookup* lookup) { openCameras_ = lookup; }

    const QString& ListFile() const { return listFile_; }
    const QString& TempFile() const { return tempFile_; }

    // The record of `camId` with the live SaveNum and ASave of its open window, if any.
    // False when it is not there; a file that cannot be read shows the "Disk Error" box.
    bool Find(std::int32_t camId, CameraRecord& out) const;

    // Writes the record over the one with the same CamID, or after the last whole record when
    // there is none. Writes nothing when the list file does not exist. True when it wrote;
    // a file error shows the "Disk Error" box.
    bool Store(const CameraRecord& record) const;

    // A CamID that no record uses. With no list file, creates it empty and gives 2.
    // -1 only when every identifier is taken.
    std::int32_t NewIdentifier() const;

    // Adds a camera: gives the record an identifier no other record uses and writes it after
    // the last record. False (nothing written) when every identifier is taken or the list
    // cannot be written.
    bool Add(CameraRecord& record) const;

    // Applies `rule` to every record in file order and replaces the list with the result:
    // the scratch file is written whole and synced, then renamed over the list in one step, so
    // the list is always either the old or the new one. False (old list untouched, no message)
    // on any file error. A missing list stays missing.
    bool Rewrite(const RewriteRule& rule) const;

    // Creates the list empty (mode 0600) when there is none; true when it did.
    bool CreateIfMissing() const;

    // Every whole record in file order (stored values); empty when the file is missing or
    // unreadable.
    std::vector<CameraRecord> ReadAll() const;

    // The whole records whose CabIndex is `cabIndex`, in file order; only those are decoded, so
    // listing one cabinet of a long list stays cheap. Empty when the file is missing or unreadable.
    std::vector<CameraRecord> ReadCabinet(std::int32_t cabIndex) const;

    // Shows once that the list is past kFileLimit (and so reads as empty); true when it did.
    bool ReportIfDamaged(QObject* owner) const;

private:
    void ShowCantOpen() const;

    QString listFile_;
    QString tempFile_;
    const OpenCameraLookup* openCameras_ = nullptr;
};

// An identifier drawn at random from 0..kIdRange-1 that `used` does not hold; -1 when it holds
// them all.
std::int32_t DrawFreeIdentifier(const std::unordered_set<std::int32_t>& used);

// First run: the shipped list's records get the picture folder, counters, window place and
// default view of the new settings; everything else, CabIndex and CamID included, stays. Any
// failure leaves the shipped file as it was. True when there was nothing to do or it worked.
bool PrepareShippedCameraList(const CameraList& list, const SettingsRecord& settings);

} // namespace vexa

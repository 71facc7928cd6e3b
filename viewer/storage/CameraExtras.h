#pragma once

#include "viewer/util/RtspTransport.h"

#include <QByteArray>
#include <QString>
#include <map>

namespace vexa {

// What a camera has beyond its fixed-size record: the certificate the user chose to trust,
// whether the camera's moved-picture answers are followed, and how an RTSP camera's media
// travels. Kept in a small text file of its own beside the camera list, so the record layout
// that other files share never changes.
struct CameraExtras {
    QByteArray pinnedFingerprint; // SHA-256 of the trusted certificate, lower-case hex; empty: none
    bool followRedirects = false;
    RtspTransport rtspTransport = RtspTransport::Auto;
    bool operator==(const CameraExtras&) const = default;
};

// The side file: one line per camera and field ("<CamID> pin <hex>", "<CamID> redirects 1",
// "<CamID> transport tcp"); a field at its default has no line.
// Lines it cannot read are skipped, so a damaged file loses only what was damaged. Every
// change rewrites the whole file in one step, readable and writable by the user only.
class CameraExtrasFile {
public:
    explicit CameraExtrasFile(QString fileName) : fileName_(std::move(fileName)) {}
    // The file beside the camera list of the running program.
    static CameraExtrasFile AtPaths();

    const QString& fileName() const { return fileName_; }

    // The camera's extras; defaults when it has none or the file cannot be read.
    CameraExtras Read(int camId) const;
    // Stores the camera's extras (defaults remove its lines). False with a reason on failure;
    // the file is then as it was.
    bool Write(int camId, const CameraExtras& extras, QString* error = nullptr);
    // Drops a deleted camera's lines.
    bool Forget(int camId, QString* error = nullptr) { return Write(camId, CameraExtras{}, error); }

    // Everything the file holds, by CamID.
    std::map<int, CameraExtras> ReadAll() const;

private:
    QString fileName_;
};

} // namespace vexa

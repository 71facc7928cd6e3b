#include "viewer/storage/CameraExtras.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/util/Fingerprint.h"

#include <QFile>
#include <QList>

namespace vexa {
namespace {

constexpr int kMaxCamId = 31999;

QByteArray Serialise(const std::map<int, CameraExtras>& all) {
    QByteArray out;
    for (const auto& [camId, extras] : all) {
        const QByteArray id = QByteArray::number(camId);
        if (!extras.pinnedFingerprint.isEmpty()) {
            out += id + " pin " + extras.pinnedFingerprint + '\n';
        }
        if (extras.followRedirects) {
            out += id + " redirects 1\n";
        }
        if (extras.rtspTransport != RtspTransport::Auto) {
            out += id + " transport " + RtspTransportName(extras.rtspTransport) + '\n';
        }
    }
    return out;
}

} // namespace

CameraExtrasFile CameraExtrasFile::AtPaths() {
    return CameraExtrasFile(Paths().ExeDir + QStringLiteral("/zcamxl.dat"));
}

std::map<int, CameraExtras> CameraExtrasFile::ReadAll() const {
    std::map<int, CameraExtras> all;
    QFile file;
    if (!platform::OpenRegularFile(file, fileName_, QIODevice::ReadOnly)) {
        return all;
    }
    const QByteArray content = file.read(1 << 20); // far beyond 32,000 cameras' lines
    for (const QByteArray& line : content.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() != 3) {
            continue;
        }
        bool ok = false;
        const int camId = parts[0].toInt(&ok);
        if (!ok || camId < 0 || camId > kMaxCamId) {
            continue;
        }
        if (parts[1] == "pin" && IsFingerprint(parts[2].toLower())) {
            all[camId].pinnedFingerprint = parts[2].toLower();
        } else if (parts[1] == "redirects" && (parts[2] == "1" || parts[2] == "0")) {
            all[camId].followRedirects = parts[2] == "1";
        } else if (parts[1] == "transport") {
            if (const std::optional<RtspTransport> transport = ParseRtspTransport(parts[2])) {
                all[camId].rtspTransport = *transport;
            }
        }
    }
    return all;
}

CameraExtras CameraExtrasFile::Read(int camId) const {
    const std::map<int, CameraExtras> all = ReadAll();
    const auto it = all.find(camId);
    return it == all.end() ? CameraExtras{} : it->second;
}

bool CameraExtrasFile::Write(int camId, const CameraExtras& extras, QString* error) {
    if (!extras.pinnedFingerprint.isEmpty() && !IsFingerprint(extras.pinnedFingerprint)) {
        if (error != nullptr) {
            *error = QStringLiteral("not a SHA-256 fingerprint");
        }
        return false;
    }
    std::map<int, CameraExtras> all = ReadAll();
    if (extras == CameraExtras{}) {
        if (all.erase(camId) == 0) {
            return true; // nothing to forget
        }
    } else {
        all[camId] = extras;
    }
    return platform::WriteFileAtomically(fileName_, Serialise(all), platform::kPrivateFileMode, error);
}

} // namespace vexa

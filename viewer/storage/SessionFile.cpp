#include "viewer/storage/SessionFile.h"

#include "platform/AtomicFile.h"
#include "viewer/paths/AppPaths.h"

#include <QFile>
#include <QList>
#include <optional>

namespace vexa {
namespace {

constexpr int kMaxCamId = 31999;
constexpr int kMaxColumns = 8;
// Far beyond any screen; keeps sums of place and size within int.
constexpr int kMaxCoordinate = 1 << 20;
// A session of thousands of windows fits many times over.
constexpr qint64 kMaxFileSize = 1 << 20;

std::optional<int> Number(const QByteArray& field, int least, int most) {
    bool ok = false;
    const int value = field.toInt(&ok);
    if (!ok || value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> CamId(const QByteArray& field) {
    return Number(field, 0, kMaxCamId);
}

// Four fields from `first`: left, top, width, height.
std::optional<QRect> Bounds(const QList<QByteArray>& parts, int first) {
    const auto left = Number(parts[first], -kMaxCoordinate, kMaxCoordinate);
    const auto top = Number(parts[first + 1], -kMaxCoordinate, kMaxCoordinate);
    const auto width = Number(parts[first + 2], 1, kMaxCoordinate);
    const auto height = Number(parts[first + 3], 1, kMaxCoordinate);
    if (!left || !top || !width || !height) {
        return std::nullopt;
    }
    return QRect(*left, *top, *width, *height);
}

QByteArray BoundsText(const QRect& bounds) {
    return QByteArray::number(bounds.left()) + ' ' + QByteArray::number(bounds.top()) + ' ' +
           QByteArray::number(bounds.width()) + ' ' + QByteArray::number(bounds.height());
}

void ParseGrid(const QList<QByteArray>& parts, Session& session) {
    if (parts.size() != 7 && parts.size() != 8) {
        return;
    }
    SessionGrid grid;
    const auto cabinet = Number(parts[1], -1, 1 << 30);
    const auto columns = Number(parts[2], 0, kMaxColumns);
    const auto bounds = Bounds(parts, 3);
    if (!cabinet || !columns || !bounds) {
        return;
    }
    grid.cabinet = *cabinet;
    grid.columns = *columns;
    grid.bounds = *bounds;
    if (parts.size() == 8) {
        for (const QByteArray& id : parts[7].split(',')) {
            const auto camId = CamId(id);
            if (!camId) {
                return;
            }
            grid.camIds.push_back(*camId);
        }
    }
    // A grid of chosen cameras without any is nothing to reopen.
    if (grid.cabinet < 0 && grid.camIds.empty()) {
        return;
    }
    session.grids.push_back(std::move(grid));
}

} // namespace

QByteArray SessionText(const Session& session) {
    QByteArray out = QByteArrayLiteral("reopen ") + (session.reopen ? '1' : '0') + '\n';
    for (const SessionCameraWindow& window : session.windows) {
        out += "window " + QByteArray::number(window.camId) + ' ' + BoundsText(window.bounds) + '\n';
    }
    for (const SessionGrid& grid : session.grids) {
        out += "grid " + QByteArray::number(grid.cabinet) + ' ' + QByteArray::number(grid.columns) + ' ' +
               BoundsText(grid.bounds);
        QByteArrayList ids;
        for (const std::int32_t id : grid.camIds) {
            ids << QByteArray::number(id);
        }
        if (!ids.isEmpty()) {
            out += ' ' + ids.join(',');
        }
        out += '\n';
    }
    for (const std::int32_t camId : session.monitored) {
        out += "monitor " + QByteArray::number(camId) + '\n';
    }
    return out;
}

Session ParseSession(const QByteArray& text) {
    Session session;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        const QByteArray& kind = parts[0];
        if (kind == "reopen" && parts.size() == 2 && (parts[1] == "0" || parts[1] == "1")) {
            session.reopen = parts[1] == "1";
        } else if (kind == "window" && parts.size() == 6) {
            const auto camId = CamId(parts[1]);
            const auto bounds = Bounds(parts, 2);
            if (camId && bounds) {
                session.windows.push_back({*camId, *bounds});
            }
        } else if (kind == "grid") {
            ParseGrid(parts, session);
        } else if (kind == "monitor" && parts.size() == 2) {
            if (const auto camId = CamId(parts[1])) {
                session.monitored.push_back(*camId);
            }
        }
    }
    return session;
}

SessionFile SessionFile::AtPaths() {
    return SessionFile(Paths().ExeDir + QStringLiteral("/zcamwl.dat"));
}

Session SessionFile::Read() const {
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return ParseSession(file.read(kMaxFileSize));
}

bool SessionFile::Write(const Session& session, QString* error) const {
    return platform::WriteFileAtomically(fileName_, SessionText(session), platform::kPrivateFileMode, error);
}

} // namespace vexa

#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

namespace vexa {

// What was open when the viewer last ended, so the next start can bring it back: the camera
// windows and grid windows with their places, and the cameras on the monitor list.
struct SessionCameraWindow {
    std::int32_t camId = 0;
    QRect bounds;
    bool operator==(const SessionCameraWindow&) const = default;
};

struct SessionGrid {
    int cabinet = -1; // tree position of its cabinet; -1: a set of chosen cameras
    int columns = 0;  // 0: auto
    QRect bounds;
    std::vector<std::int32_t> camIds; // the chosen cameras (a cabinet's grid takes its own)
    bool operator==(const SessionGrid&) const = default;
};

struct Session {
    bool reopen = true; // the Options switch: reopen all this at the next start
    std::vector<SessionCameraWindow> windows;
    std::vector<SessionGrid> grids;
    std::vector<std::int32_t> monitored;
    bool operator==(const Session&) const = default;
};

// The session as text, one line per item:
//   reopen 1
//   window <CamID> <left> <top> <width> <height>
//   grid <cabinet> <columns> <left> <top> <width> <height> [<CamID>,<CamID>...]
//   monitor <CamID>
// A line that cannot be read is skipped, so a damaged file loses only what was damaged.
QByteArray SessionText(const Session& session);
Session ParseSession(const QByteArray& text);

// The side file beside the camera list that holds the session; never part of the fixed records.
class SessionFile {
public:
    explicit SessionFile(QString fileName) : fileName_(std::move(fileName)) {}
    static SessionFile AtPaths();

    const QString& fileName() const { return fileName_; }
    // The stored session; an empty one (reopen on) when the file is missing or unreadable.
    Session Read() const;
    // Replaces the file in one step. False with the reason on failure; the file is then as it was.
    bool Write(const Session& session, QString* error = nullptr) const;

private:
    QString fileName_;
};

} // namespace vexa

#pragma once

#include "platform/Clock.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <span>

namespace vexa {

// All program-wide settings: the one 1672-byte record of the settings file, little-endian.
// Bytes without a name are kept as read, so a file written by another version comes back
// unchanged.
struct SettingsRecord {
    static constexpr std::size_t kSize = 1672;
    using Bytes = std::array<std::uint8_t, kSize>;

    bool Alarm = false;
    QString AlarmName;                       // string[255]
    std::array<std::uint8_t, 7> Unused257{}; // 1s in a new file
    std::array<std::uint8_t, 4> Pad264{};
    std::uint8_t StaleFactor = 0; // refresh intervals without a changed picture before "stale"; 0 = off
    // Stored as "do not show", so that files from before it was kept show them, as a new one does.
    bool DesktopNotices = true; // tell the desktop when the monitor opens a window or a camera goes stale
    // Frames a second a window shows of a camera's stream at most, 1..30; 0 (a file of an
    // earlier version) or any other value = 10.
    std::uint8_t StreamFps = 0;
    std::array<std::uint8_t, 517> Reserved271{};
    QString Proxy;     // string[255], empty = direct
    QString ProxyPort; // string[255], as text
    std::int32_t FetchTimeout = 0;
    bool ConfirmDelete = false;
    std::array<std::uint8_t, 3> Pad1305{};
    std::int32_t MInterval = 0;
    QString DefSaveDir; // string[255]
    std::int32_t MainTop = 0;
    std::int32_t MainLeft = 0;
    std::int32_t MainHeight = 0;
    std::int32_t MainWidth = 0;
    std::int32_t MonitorHeight = 0;
    std::int32_t TreeWidth = 0;
    std::int32_t OpeningGroup = 0;
    bool AutoSaveMaster = false;
    bool DASave = false;
    std::array<std::uint8_t, 2> Pad1598{};
    platform::DateTime LastTick = 0;
    std::int32_t TInterval = 0;
    bool SaveDate = false;
    bool SaveTime = false;
    bool IncludeNum = false;
    bool SaveNumReset = false;
    std::int32_t SaveFileDigits = 0;
    // The seven default view bytes, in the order of the camera record's view bytes.
    bool DThumbnail = false;
    bool DOriginal = false;
    bool DResizable = false;
    bool DMenu = false;
    std::uint8_t DSpare = 0;
    bool DBrightness = false;
    bool DStatusLines = false;
    bool CIncludeMain = false;
    bool MinAllHide = false;
    std::uint8_t Unused1629 = 0;
    bool MinAllNew = false;
    // string[40] holding bytes, not text: 40 bytes = salt and key (see TrayPassword.h), 1..39 =
    // a plain password of an earlier version, empty = no password.
    QByteArray TrayPassword;

    // The bytes as read, so that unchanged text fields are written back byte for byte.
    Bytes Original{};

    static SettingsRecord FromBytes(std::span<const std::uint8_t, kSize> bytes);
    Bytes ToBytes() const;
};

constexpr int kDefaultStreamFps = 10;
constexpr int kMostStreamFps = 30;

// The settings' StreamFps as the viewer uses it: 1..30, else the default.
int StreamFpsInUse(const SettingsRecord& settings);

// Offsets of the named fields in the file.
namespace settings_offset {
constexpr std::size_t Alarm = 0, AlarmName = 1, Unused257 = 257, Pad264 = 264, StaleFactor = 268,
                      NoDesktopNotices = 269, StreamFps = 270, Reserved271 = 271, Proxy = 788, ProxyPort = 1044,
                      FetchTimeout = 1300, ConfirmDelete = 1304, Pad1305 = 1305, MInterval = 1308, DefSaveDir = 1312,
                      MainTop = 1568, MainLeft = 1572, MainHeight = 1576, MainWidth = 1580, MonitorHeight = 1584,
                      TreeWidth = 1588, OpeningGroup = 1592, AutoSaveMaster = 1596, DASave = 1597, Pad1598 = 1598,
                      LastTick = 1600, TInterval = 1608, SaveDate = 1612, SaveTime = 1613, IncludeNum = 1614,
                      SaveNumReset = 1615, SaveFileDigits = 1616, DThumbnail = 1620, DOriginal = 1621,
                      DResizable = 1622, DMenu = 1623, DSpare = 1624, DBrightness = 1625, DStatusLines = 1626,
                      CIncludeMain = 1627, MinAllHide = 1628, Unused1629 = 1629, MinAllNew = 1630, TrayPassword = 1631;
} // namespace settings_offset

} // namespace vexa

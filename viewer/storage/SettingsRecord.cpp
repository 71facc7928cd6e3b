#include "viewer/storage/SettingsRecord.h"

#include "viewer/storage/RecordBytes.h"
#include "viewer/storage/ShortString.h"

namespace vexa {

using namespace record;
namespace off = settings_offset;

SettingsRecord SettingsRecord::FromBytes(std::span<const std::uint8_t, kSize> b) {
    SettingsRecord s;
    const std::span<const std::uint8_t> d = b;
    std::copy(b.begin(), b.end(), s.Original.begin());
    s.Alarm = GetFlag(d, off::Alarm);
    s.AlarmName = ReadShortString(d.subspan(off::AlarmName, kString255));
    GetRaw(d, off::Unused257, s.Unused257);
    GetRaw(d, off::Pad264, s.Pad264);
    s.StaleFactor = d[off::StaleFactor];
    s.DesktopNotices = !GetFlag(d, off::NoDesktopNotices);
    s.StreamFps = d[off::StreamFps];
    GetRaw(d, off::Reserved271, s.Reserved271);
    s.Proxy = ReadShortString(d.subspan(off::Proxy, kString255));
    s.ProxyPort = ReadShortString(d.subspan(off::ProxyPort, kString255));
    s.FetchTimeout = GetInt32(d, off::FetchTimeout);
    s.ConfirmDelete = GetFlag(d, off::ConfirmDelete);
    GetRaw(d, off::Pad1305, s.Pad1305);
    s.MInterval = GetInt32(d, off::MInterval);
    s.DefSaveDir = ReadShortString(d.subspan(off::DefSaveDir, kString255));
    s.MainTop = GetInt32(d, off::MainTop);
    s.MainLeft = GetInt32(d, off::MainLeft);
    s.MainHeight = GetInt32(d, off::MainHeight);
    s.MainWidth = GetInt32(d, off::MainWidth);
    s.MonitorHeight = GetInt32(d, off::MonitorHeight);
    s.TreeWidth = GetInt32(d, off::TreeWidth);
    s.OpeningGroup = GetInt32(d, off::OpeningGroup);
    s.AutoSaveMaster = GetFlag(d, off::AutoSaveMaster);
    s.DASave = GetFlag(d, off::DASave);
    GetRaw(d, off::Pad1598, s.Pad1598);
    s.LastTick = GetFloat64(d, off::LastTick);
    s.TInterval = GetInt32(d, off::TInterval);
    s.SaveDate = GetFlag(d, off::SaveDate);
    s.SaveTime = GetFlag(d, off::SaveTime);
    s.IncludeNum = GetFlag(d, off::IncludeNum);
    s.SaveNumReset = GetFlag(d, off::SaveNumReset);
    s.SaveFileDigits = GetInt32(d, off::SaveFileDigits);
    s.DThumbnail = GetFlag(d, off::DThumbnail);
    s.DOriginal = GetFlag(d, off::DOriginal);
    s.DResizable = GetFlag(d, off::DResizable);
    s.DMenu = GetFlag(d, off::DMenu);
    s.DSpare = d[off::DSpare];
    s.DBrightness = GetFlag(d, off::DBrightness);
    s.DStatusLines = GetFlag(d, off::DStatusLines);
    s.CIncludeMain = GetFlag(d, off::CIncludeMain);
    s.MinAllHide = GetFlag(d, off::MinAllHide);
    s.Unused1629 = d[off::Unused1629];
    s.MinAllNew = GetFlag(d, off::MinAllNew);
    s.TrayPassword = ReadShortBytes(d.subspan(off::TrayPassword, kString40));
    return s;
}

SettingsRecord::Bytes SettingsRecord::ToBytes() const {
    Bytes bytes{};
    const std::span<std::uint8_t> d = bytes;
    const std::span<const std::uint8_t> o = Original;
    PutFlag(d, off::Alarm, Alarm);
    WriteShortStringKeeping(d.subspan(off::AlarmName, kString255), AlarmName, o.subspan(off::AlarmName, kString255));
    PutRaw(d, off::Unused257, Unused257);
    PutRaw(d, off::Pad264, Pad264);
    d[off::StaleFactor] = StaleFactor;
    // A byte that other versions keep as reserved: written as read unless the choice changed.
    const std::uint8_t wasNoNotices = o[off::NoDesktopNotices];
    d[off::NoDesktopNotices] = (wasNoNotices == 0) == DesktopNotices ? wasNoNotices : (DesktopNotices ? 0 : 1);
    d[off::StreamFps] = StreamFps;
    PutRaw(d, off::Reserved271, Reserved271);
    WriteShortStringKeeping(d.subspan(off::Proxy, kString255), Proxy, o.subspan(off::Proxy, kString255));
    WriteShortStringKeeping(d.subspan(off::ProxyPort, kString255), ProxyPort, o.subspan(off::ProxyPort, kString255));
    PutInt32(d, off::FetchTimeout, FetchTimeout);
    PutFlag(d, off::ConfirmDelete, ConfirmDelete);
    PutRaw(d, off::Pad1305, Pad1305);
    PutInt32(d, off::MInterval, MInterval);
    WriteShortStringKeeping(d.subspan(off::DefSaveDir, kString255), DefSaveDir, o.subspan(off::DefSaveDir, kString255));
    PutInt32(d, off::MainTop, MainTop);
    PutInt32(d, off::MainLeft, MainLeft);
    PutInt32(d, off::MainHeight, MainHeight);
    PutInt32(d, off::MainWidth, MainWidth);
    PutInt32(d, off::MonitorHeight, MonitorHeight);
    PutInt32(d, off::TreeWidth, TreeWidth);
    PutInt32(d, off::OpeningGroup, OpeningGroup);
    PutFlag(d, off::AutoSaveMaster, AutoSaveMaster);
    PutFlag(d, off::DASave, DASave);
    PutRaw(d, off::Pad1598, Pad1598);
    PutFloat64(d, off::LastTick, LastTick);
    PutInt32(d, off::TInterval, TInterval);
    PutFlag(d, off::SaveDate, SaveDate);
    PutFlag(d, off::SaveTime, SaveTime);
    PutFlag(d, off::IncludeNum, IncludeNum);
    PutFlag(d, off::SaveNumReset, SaveNumReset);
    PutInt32(d, off::SaveFileDigits, SaveFileDigits);
    PutFlag(d, off::DThumbnail, DThumbnail);
    PutFlag(d, off::DOriginal, DOriginal);
    PutFlag(d, off::DResizable, DResizable);
    PutFlag(d, off::DMenu, DMenu);
    d[off::DSpare] = DSpare;
    PutFlag(d, off::DBrightness, DBrightness);
    PutFlag(d, off::DStatusLines, DStatusLines);
    PutFlag(d, off::CIncludeMain, CIncludeMain);
    PutFlag(d, off::MinAllHide, MinAllHide);
    d[off::Unused1629] = Unused1629;
    PutFlag(d, off::MinAllNew, MinAllNew);
    WriteShortBytes(d.subspan(off::TrayPassword, kString40), TrayPassword);
    return bytes;
}

int StreamFpsInUse(const SettingsRecord& settings) {
    const int fps = settings.StreamFps;
    return fps >= 1 && fps <= kMostStreamFps ? fps : kDefaultStreamFps;
}

} // namespace vexa

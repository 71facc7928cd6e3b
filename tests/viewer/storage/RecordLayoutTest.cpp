// Pins the byte offset of every field of the two fixed-layout records.
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsRecord.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vexa;

namespace {

template <class R>
struct FieldCase {
    std::string name;
    std::size_t offset = 0;
    std::size_t size = 0;             // bytes the field occupies in the file
    std::vector<std::uint8_t> bytes;  // what a distinctive value looks like there
    std::function<void(R&)> set;      // puts that value into the record
    std::function<bool(const R&)> is; // whether the record holds it
};

template <class R>
FieldCase<R> Int32(std::string name, std::size_t offset, std::int32_t R::*m) {
    const auto v = static_cast<std::int32_t>(0x80000000u | 0x00A50000u | static_cast<std::uint32_t>(offset));
    std::vector<std::uint8_t> b;
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    }
    return {name, offset, 4, b, [=](R& r) { r.*m = v; }, [=](const R& r) { return r.*m == v; }};
}

template <class R>
FieldCase<R> Flag(std::string name, std::size_t offset, bool R::*m) {
    return {name, offset, 1, {1}, [=](R& r) { r.*m = true; }, [=](const R& r) { return r.*m; }};
}

template <class R>
FieldCase<R> Byte(std::string name, std::size_t offset, std::uint8_t R::*m) {
    return {name, offset, 1, {0xA7}, [=](R& r) { r.*m = 0xA7; }, [=](const R& r) { return r.*m == 0xA7; }};
}

template <class R>
FieldCase<R> Text(std::string name, std::size_t offset, std::size_t capacity, QString R::*m) {
    const QString v = QString::fromStdString(name) + QStringLiteral("-\u00e9");
    const QByteArray utf8 = v.toUtf8();
    std::vector<std::uint8_t> b{static_cast<std::uint8_t>(utf8.size())};
    b.insert(b.end(), utf8.begin(), utf8.end());
    return {name, offset, capacity + 1, b, [=](R& r) { r.*m = v; }, [=](const R& r) { return r.*m == v; }};
}

template <class R, std::size_t N>
FieldCase<R> Raw(std::string name, std::size_t offset, std::array<std::uint8_t, N> R::*m) {
    std::array<std::uint8_t, N> v{};
    for (std::size_t i = 0; i < N; ++i) {
        v[i] = static_cast<std::uint8_t>(0x80 | ((offset + i * 7) & 0x7F));
    }
    return {name,
            offset,
            N,
            std::vector<std::uint8_t>(v.begin(), v.end()),
            [=](R& r) { r.*m = v; },
            [=](const R& r) { return r.*m == v; }};
}

// Bytes the record does not keep: written as zero, whatever was read.
template <class R>
FieldCase<R> Padding(std::string name, std::size_t offset, std::size_t size) {
    return {name, offset, size, {}, [](R&) {}, [](const R&) { return true; }};
}

std::vector<FieldCase<SettingsRecord>> SettingsFields() {
    using S = SettingsRecord;
    std::vector<std::uint8_t> tick(8);
    const double tickValue = 45678.53125;
    const auto tickBits = std::bit_cast<std::uint64_t>(tickValue);
    for (int i = 0; i < 8; ++i) {
        tick[i] = static_cast<std::uint8_t>(tickBits >> (8 * i));
    }
    std::vector<std::uint8_t> password{40};
    for (int i = 0; i < 40; ++i) {
        password.push_back(static_cast<std::uint8_t>(0xC0 + i));
    }
    const QByteArray passwordValue(reinterpret_cast<const char*>(password.data() + 1), 40);
    return {
        Flag<S>("Alarm", 0, &S::Alarm),
        Text<S>("AlarmName", 1, 255, &S::AlarmName),
        Raw<S>("Unused257", 257, &S::Unused257),
        Raw<S>("Pad264", 264, &S::Pad264),
        Byte<S>("StaleFactor", 268, &S::StaleFactor),
        // Kept as "do not show": a zero byte (any older file) shows them.
        {"NoDesktopNotices",
         269,
         1,
         {1},
         [](S& r) { r.DesktopNotices = false; },
         [](const S& r) { return !r.DesktopNotices; }},
        Byte<S>("StreamFps", 270, &S::StreamFps),
        Raw<S>("Reserved271", 271, &S::Reserved271),
        Text<S>("Proxy", 788, 255, &S::Proxy),
        Text<S>("ProxyPort", 1044, 255, &S::ProxyPort),
        Int32<S>("FetchTimeout", 1300, &S::FetchTimeout),
        Flag<S>("ConfirmDelete", 1304, &S::ConfirmDelete),
        Raw<S>("Pad1305", 1305, &S::Pad1305),
        Int32<S>("MInterval", 1308, &S::MInterval),
        Text<S>("DefSaveDir", 1312, 255, &S::DefSaveDir),
        Int32<S>("MainTop", 1568, &S::MainTop),
        Int32<S>("MainLeft", 1572, &S::MainLeft),
        Int32<S>("MainHeight", 1576, &S::MainHeight),
        Int32<S>("MainWidth", 1580, &S::MainWidth),
        Int32<S>("MonitorHeight", 1584, &S::MonitorHeight),
        Int32<S>("TreeWidth", 1588, &S::TreeWidth),
        Int32<S>("OpeningGroup", 1592, &S::OpeningGroup),
        Flag<S>("AutoSaveMaster", 1596, &S::AutoSaveMaster),
        Flag<S>("DASave", 1597, &S::DASave),
        Raw<S>("Pad1598", 1598, &S::Pad1598),
        {"LastTick", 1600, 8, tick, [=](S& s) { s.LastTick = tickValue; },
         [=](const S& s) { return s.LastTick == tickValue; }},
        Int32<S>("TInterval", 1608, &S::TInterval),
        Flag<S>("SaveDate", 1612, &S::SaveDate),
        Flag<S>("SaveTime", 1613, &S::SaveTime),
        Flag<S>("IncludeNum", 1614, &S::IncludeNum),
        Flag<S>("SaveNumReset", 1615, &S::SaveNumReset),
        Int32<S>("SaveFileDigits", 1616, &S::SaveFileDigits),
        Flag<S>("DThumbnail", 1620, &S::DThumbnail),
        Flag<S>("DOriginal", 1621, &S::DOriginal),
        Flag<S>("DResizable", 1622, &S::DResizable),
        Flag<S>("DMenu", 1623, &S::DMenu),
        Byte<S>("DSpare", 1624, &S::DSpare),
        Flag<S>("DBrightness", 1625, &S::DBrightness),
        Flag<S>("DStatusLines", 1626, &S::DStatusLines),
        Flag<S>("CIncludeMain", 1627, &S::CIncludeMain),
        Flag<S>("MinAllHide", 1628, &S::MinAllHide),
        Byte<S>("Unused1629", 1629, &S::Unused1629),
        Flag<S>("MinAllNew", 1630, &S::MinAllNew),
        {"TrayPassword", 1631, 41, password, [=](S& s) { s.TrayPassword = passwordValue; },
         [=](const S& s) { return s.TrayPassword == passwordValue; }},
    };
}

std::vector<FieldCase<CameraRecord>> CameraFields() {
    using C = CameraRecord;
    return {
        Text<C>("URL", 0, 255, &C::URL),
        Text<C>("Web", 256, 255, &C::Web),
        Text<C>("SaveDir", 512, 255, &C::SaveDir),
        Text<C>("Desc", 768, 40, &C::Desc),
        Text<C>("SaveName", 809, 40, &C::SaveName),
        Text<C>("UserID", 850, 40, &C::UserID),
        Text<C>("Password", 891, 40, &C::Password),
        Int32<C>("Interval", 932, &C::Interval),
        Int32<C>("CabIndex", 936, &C::CabIndex),
        Int32<C>("CamID", 940, &C::CamID),
        Int32<C>("SaveNum", 944, &C::SaveNum),
        Flag<C>("ASave", 948, &C::ASave),
        Padding<C>("pad949", 949, 3),
        Int32<C>("WinTop", 952, &C::WinTop),
        Int32<C>("WinLeft", 956, &C::WinLeft),
        Int32<C>("WinWidth", 960, &C::WinWidth),
        Int32<C>("WinHeight", 964, &C::WinHeight),
        Flag<C>("VThumbnail", 968, &C::VThumbnail),
        Flag<C>("VOriginal", 969, &C::VOriginal),
        Flag<C>("VResizable", 970, &C::VResizable),
        Flag<C>("VMenu", 971, &C::VMenu),
        Byte<C>("VSpare", 972, &C::VSpare),
        Flag<C>("VBrightness", 973, &C::VBrightness),
        Flag<C>("VStatusLines", 974, &C::VStatusLines),
        Padding<C>("pad975", 975, 1),
    };
}

template <class R>
void ExpectTableCoversRecord(const std::vector<FieldCase<R>>& fields) {
    std::size_t next = 0;
    for (const auto& f : fields) {
        EXPECT_EQ(f.offset, next) << "gap or overlap before " << f.name;
        next = f.offset + f.size;
    }
    EXPECT_EQ(next, R::kSize);
}

template <class R>
void ExpectFieldsAtOffsets(const std::vector<FieldCase<R>>& fields) {
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        // Writing: the value lands at its offset and nowhere else.
        R record;
        f.set(record);
        const typename R::Bytes written = record.ToBytes();
        typename R::Bytes zeroRecord = R().ToBytes();
        typename R::Bytes expected = zeroRecord;
        std::copy(f.bytes.begin(), f.bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(f.offset));
        EXPECT_EQ(written, expected);

        // Reading: the bytes at the offset give the value.
        typename R::Bytes input = zeroRecord;
        std::copy(f.bytes.begin(), f.bytes.end(), input.begin() + static_cast<std::ptrdiff_t>(f.offset));
        EXPECT_TRUE(f.is(R::FromBytes(input)));
    }
}

} // namespace

TEST(SettingsRecordLayout, TableCoversAll1672Bytes) {
    ExpectTableCoversRecord(SettingsFields());
}

TEST(SettingsRecordLayout, EveryFieldAtItsOffset) {
    ExpectFieldsAtOffsets(SettingsFields());
}

TEST(CameraRecordLayout, TableCoversAll976Bytes) {
    ExpectTableCoversRecord(CameraFields());
}

TEST(CameraRecordLayout, EveryFieldAtItsOffset) {
    ExpectFieldsAtOffsets(CameraFields());
}

TEST(SettingsRecordLayout, UnnamedBytesSurviveARoundTrip) {
    SettingsRecord::Bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }
    // Make the named fields well-formed so that only their normalisation could differ.
    SettingsRecord record = SettingsRecord::FromBytes(bytes);
    const SettingsRecord::Bytes once = record.ToBytes();
    const SettingsRecord::Bytes twice = SettingsRecord::FromBytes(once).ToBytes();
    EXPECT_EQ(once, twice);
    for (auto [offset, size] : std::vector<std::pair<std::size_t, std::size_t>>{
             {257, 7}, {264, 4}, {268, 520}, {1305, 3}, {1598, 2}, {1629, 1}}) {
        EXPECT_TRUE(std::equal(bytes.begin() + offset, bytes.begin() + offset + size, once.begin() + offset))
            << "at " << offset;
    }
}

TEST(SettingsRecordLayout, TheNotificationByteIsKeptAsReadUnlessTheChoiceChanges) {
    const struct {
        std::uint8_t read;
        bool shows; // as read
        bool set;   // then chosen
        std::uint8_t written;
    } cases[] = {
        {0, true, true, 0},         {0, true, false, 1},    {1, false, false, 1},
        {0x5E, false, false, 0x5E}, {0x5E, false, true, 0},
    };
    for (const auto& c : cases) {
        SettingsRecord::Bytes bytes{};
        bytes[settings_offset::NoDesktopNotices] = c.read;
        SettingsRecord record = SettingsRecord::FromBytes(bytes);
        EXPECT_EQ(record.DesktopNotices, c.shows) << int(c.read);
        record.DesktopNotices = c.set;
        EXPECT_EQ(record.ToBytes()[settings_offset::NoDesktopNotices], c.written) << int(c.read) << " " << c.set;
    }
}

TEST(CameraRecordLayout, PaddingIsWrittenAsZero) {
    CameraRecord::Bytes bytes;
    bytes.fill(0xFF);
    const CameraRecord::Bytes out = CameraRecord::FromBytes(bytes).ToBytes();
    EXPECT_EQ(out[949], 0);
    EXPECT_EQ(out[950], 0);
    EXPECT_EQ(out[951], 0);
    EXPECT_EQ(out[975], 0);
    // Length bytes of 255 over string[40] fields read as 40 and are written back as 40.
    EXPECT_EQ(out[768], 40);
    EXPECT_EQ(out[891], 40);
}

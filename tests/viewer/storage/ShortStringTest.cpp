#include "viewer/storage/ShortString.h"
#include "viewer/storage/CameraRecord.h"

#include <gtest/gtest.h>
#include <vector>

using namespace vexa;

namespace {

std::vector<std::uint8_t> Field(std::size_t capacity, std::uint8_t length, const QByteArray& bytes) {
    std::vector<std::uint8_t> field(capacity + 1, 0);
    field[0] = length;
    for (qsizetype i = 0; i < bytes.size() && static_cast<std::size_t>(i) < capacity; ++i) {
        field[static_cast<std::size_t>(i) + 1] = static_cast<std::uint8_t>(bytes[i]);
    }
    return field;
}

} // namespace

TEST(ShortString, Reading) {
    struct Case {
        const char* what;
        std::size_t capacity;
        std::uint8_t length;
        QByteArray bytes;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"only the first length bytes count", 10, 3, "abcdef", QStringLiteral("abc")},
        {"length byte beyond N reads as N", 4, 200, "abcdefgh", QStringLiteral("abcd")},
        {"empty", 4, 0, "abcd", QString()},
        {"UTF-8", 10, 6, "caf\xc3\xa9!", QStringLiteral("caf\u00e9!")},
        {"Windows-1252 bytes", 10, 6, "caf\xe9 \x80", QStringLiteral("caf\u00e9 \u20ac")},
        {"a cut UTF-8 sequence is not UTF-8", 10, 4, "caf\xc3", QStringLiteral("caf\u00c3")},
        {"overlong form is not UTF-8", 10, 2, "\xc0\xaf", QStringLiteral("\u00c0\u00af")},
        {"unassigned 1252 bytes stay control characters", 4, 2, "\x81\x9d", QStringLiteral("\u0081\u009d")},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> field = Field(c.capacity, c.length, c.bytes);
        EXPECT_EQ(ReadShortString(field), c.expected) << c.what;
    }
}

TEST(ShortString, WritingCutsAtACharacterBoundary) {
    struct Case {
        std::size_t capacity;
        QString value;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {10, QStringLiteral("abc"), "abc"},
        {4, QStringLiteral("abcdef"), "abcd"},
        {4, QStringLiteral("ab\u20ac"), "ab"},             // the euro sign needs 3 bytes
        {5, QStringLiteral("ab\u20ac"), "ab\xe2\x82\xac"}, // exactly fits
        {3, QStringLiteral("\U0001F600"), ""},             // 4-byte character does not fit at all
        {255, QString(300, QLatin1Char('x')), QByteArray(255, 'x')},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> field(c.capacity + 1, 0xEE);
        WriteShortString(field, c.value);
        EXPECT_EQ(field[0], c.expected.size()) << c.value.toStdString();
        EXPECT_EQ(ReadShortBytes(field), c.expected);
        for (std::size_t i = 1 + static_cast<std::size_t>(c.expected.size()); i < field.size(); ++i) {
            ASSERT_EQ(field[i], 0) << "tail byte " << i;
        }
    }
}

TEST(ShortString, UnchangedTextKeepsItsOriginalBytes) {
    CameraRecord::Bytes bytes{};
    const QByteArray cp1252 = "Caf\xe9";
    bytes[camera_offset::Desc] = 4;
    std::copy(cp1252.begin(), cp1252.end(), bytes.begin() + camera_offset::Desc + 1);
    bytes[camera_offset::Password] = 4;
    std::copy(cp1252.begin(), cp1252.end(), bytes.begin() + camera_offset::Password + 1);

    CameraRecord record = CameraRecord::FromBytes(bytes);
    EXPECT_EQ(record.Desc, QStringLiteral("Caf\u00e9"));
    record.Desc = QStringLiteral("Caf\u00e9 2");
    const CameraRecord::Bytes out = record.ToBytes();
    // The password was not touched: its Windows bytes stay, so the server still gets them.
    EXPECT_TRUE(std::equal(bytes.begin() + camera_offset::Password, bytes.begin() + camera_offset::Password + 41,
                           out.begin() + camera_offset::Password));
    // The changed name is stored as UTF-8.
    EXPECT_EQ(out[camera_offset::Desc], 7);
    EXPECT_EQ(CameraRecord::FromBytes(out).Desc, QStringLiteral("Caf\u00e9 2"));
}

TEST(ShortString, DescHasNoTrailingSpaces) {
    CameraRecord record;
    record.Desc = QStringLiteral("Harbour   ");
    CameraRecord::Bytes out = record.ToBytes();
    EXPECT_EQ(out[camera_offset::Desc], 7);
    // Also when the cut at 40 bytes leaves a space at the end.
    record.Desc = QString(39, QLatin1Char('a')) + QStringLiteral(" b");
    out = record.ToBytes();
    EXPECT_EQ(out[camera_offset::Desc], 39);
    // A name read with trailing spaces shows without them.
    CameraRecord::Bytes in{};
    in[camera_offset::Desc] = 5;
    std::copy_n("Bay  ", 5, in.begin() + camera_offset::Desc + 1);
    EXPECT_EQ(CameraRecord::FromBytes(in).Desc, QStringLiteral("Bay"));
}

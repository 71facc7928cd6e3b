#include "viewer/net/HttpDate.h"
#include "viewer/util/DateTime.h"

#include <gtest/gtest.h>

using namespace vexa;

namespace {

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    DateTime out = 0;
    EXPECT_TRUE(TryEncodeDateTime({y, mo, d, h, mi, s}, out));
    return out;
}

} // namespace

TEST(ParseHttpDate, Table) {
    struct Row {
        const char* text;
        DateTime expected;
    };
    const Row rows[] = {
        {"date: tue, 15 nov 1994 08:12:31 gmt", At(1994, 11, 15, 8, 12, 31)},
        {"date: tue, 15 NOV 1994 08:12:31 gmt", At(1994, 11, 15, 8, 12, 31)},
        // The time runs to the next blank, across the line end, and is cut to eight characters.
        {"date: tue, 15 nov 1994 08:12:31\r\nserver: x", At(1994, 11, 15, 8, 12, 31)},
        {"last-modified: sun, 06 nov 1994 08:49 gmt", At(1994, 11, 6, 8, 49, 0)},
        // The last line of a header has no blank after its time: midnight.
        {"date: tue, 15 nov 1994 08:12:31", At(1994, 11, 15)},
        // A dash date with a two-digit year: the month becomes the start of the time.
        {"date: tuesday, 15-nov-94 08:12:31 gmt", 0},
        // No day name: the day field is the keyword itself.
        {"last-modified: 15 nov 1994 08:12:31 gmt", 0},
        // ... unless a comma comes further down the header.
        {"last-modified: 15 nov 1994 08:12:31 gmt\r\nx-a: b, 01 jan 2000 10:00:00 z", At(2000, 1, 1, 10, 0, 0)},
        // With no blank left at all, the day ends at the first "-".
        {"x,-03-", 0},
        // The month is found anywhere in the table: "anf" lies in "jan|feb" and counts as January.
        {"date: x, 02 anf 2001 00:00:00 gmt", At(2001, 1, 2)},
        {"date: x, 02 nfe 2001 00:00:00 gmt", At(2001, 2, 2)},
        {"date: x, 02 xyz 2001 00:00:00 gmt", 0},
        {"date: x, 31 feb 2001 00:00:00 gmt", 0},
        {"date: x, 01 jan 2001 24:00:00 gmt", 0},
        {"date: x, 01 jan 2001 1a:00:00 gmt", 0},
        {"date: x, 01 jan 20x1 10:00:00 gmt", 0},
        {"date: x, 01 jan", 0},
        {"date: x,", 0},
        {"", 0},
    };
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(ParseHttpDate(row.text), row.expected) << row.text;
    }
}

TEST(FormatHttpDate, Table) {
    EXPECT_EQ(FormatHttpDate(At(1994, 11, 6, 8, 49, 37)), "Sun, 06 Nov 1994 08:49:37");
    EXPECT_EQ(FormatHttpDate(At(2000, 1, 1)), "Sat, 01 Jan 2000 00:00:00");
    EXPECT_EQ(FormatHttpDate(At(2024, 12, 31, 23, 59, 59)), "Tue, 31 Dec 2024 23:59:59");
    // A value a hair below a whole second is that second, not the one before.
    EXPECT_EQ(FormatHttpDate(At(1994, 11, 6, 8, 49, 37) - 1e-9), "Sun, 06 Nov 1994 08:49:37");
    // Fractions of a second are dropped, never rounded up into the next second or day.
    EXPECT_EQ(FormatHttpDate(At(1994, 11, 6, 8, 49, 37) + 0.6 / 86400.0), "Sun, 06 Nov 1994 08:49:37");
    EXPECT_EQ(FormatHttpDate(At(1999, 12, 31, 23, 59, 59) + 0.7 / 86400.0), "Fri, 31 Dec 1999 23:59:59");
}

TEST(FormatHttpDate, ParsesBackToTheSameSecond) {
    for (int s = 0; s < 86400; s += 997) {
        const DateTime value = At(2023, 6, 17, s / 3600, (s / 60) % 60, s % 60);
        const QByteArray text = "last-modified: " + FormatHttpDate(value).toLower() + " gmt";
        ASSERT_DOUBLE_EQ(ParseHttpDate(text.constData()), value) << text.constData();
    }
}

TEST(Base64Encode, Table) {
    const std::pair<const char*, const char*> rows[] = {
        {"", ""},        {"a", "YQ=="},         {"ab", "YWI="},
        {"abc", "YWJj"}, {"user:", "dXNlcjo="}, {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
    };
    for (const auto& [in, out] : rows) {
        EXPECT_EQ(Base64Encode(in), out) << in;
    }
    EXPECT_EQ(Base64Encode(QByteArray("\xff\xfe\x00", 3)), "//4A");
}

#include "viewer/net/ChunkedBody.h"

#include <gtest/gtest.h>

using vexa::ChunkedBody;
using Result = ChunkedBody::Result;

namespace {

struct Case {
    const char* name;
    QByteArray wire;
    Result result;
    QByteArray body; // decoded up to the end or the fault
};

const Case kCases[] = {
    {"two chunks", "4\r\nWiki\r\n5\r\npedia\r\n0\r\n\r\n", Result::Complete, "Wikipedia"},
    {"hex sizes in both cases", "a\r\n0123456789\r\nB\r\nabcdefghijk\r\n0\r\n\r\n", Result::Complete,
     "0123456789abcdefghijk"},
    {"leading zeros", "0004\r\nabcd\r\n000\r\n\r\n", Result::Complete, "abcd"},
    {"extensions", "4;name=value;q=\"x;y\"\r\nabcd\r\n0;last\r\n\r\n", Result::Complete, "abcd"},
    {"blank before an extension", "4 ;x\r\nabcd\r\n0\r\n\r\n", Result::Complete, "abcd"},
    {"trailers", "3\r\nabc\r\n0\r\nExpires: never\r\nX-Frame: 7\r\n\r\n", Result::Complete, "abc"},
    {"bare line feeds", "3\nabc\n0\n\n", Result::Complete, "abc"},
    {"binary data with CR LF inside", QByteArray("6\r\n\r\n\0\r\n\xff\r\n0\r\n\r\n", 16), Result::Complete,
     QByteArray("\r\n\0\r\n\xff", 6)},
    {"bytes after the end are not body", "1\r\nx\r\n0\r\n\r\nHTTP/1.1 200 OK\r\n", Result::Complete, "x"},
    {"not finished", "5\r\nabc", Result::More, "abc"},
    {"no size", "\r\nabc\r\n0\r\n\r\n", Result::Malformed, ""},
    {"size not hex", "4x\r\nabcd\r\n0\r\n\r\n", Result::Malformed, ""},
    {"negative size", "-4\r\nabcd\r\n0\r\n\r\n", Result::Malformed, ""},
    {"data longer than its size", "3\r\nabcd\r\n0\r\n\r\n", Result::Malformed, "abc"},
    {"CR without LF after the size", "3\rabc\r\n0\r\n\r\n", Result::Malformed, ""},
    {"CR without LF after the data", "3\r\nabc\rX0\r\n\r\n", Result::Malformed, "abc"},
    {"size past 60 bits", "1000000000000000\r\nx", Result::Malformed, ""},
    {"size line without end", "4;" + QByteArray(5000, 'e'), Result::Malformed, ""},
    {"trailers without end", "0\r\n" + QByteArray(70000, 't'), Result::Malformed, ""},
};

Result FeedPieces(const QByteArray& wire, const std::vector<qsizetype>& cuts, QByteArray& out) {
    ChunkedBody decoder;
    Result result = Result::More;
    qsizetype from = 0;
    std::vector<qsizetype> ends = cuts;
    ends.push_back(wire.size());
    for (const qsizetype to : ends) {
        result = decoder.Feed(wire.constData() + from, to - from, out);
        if (result != Result::More) {
            break;
        }
        from = to;
    }
    EXPECT_EQ(decoder.complete(), result == Result::Complete);
    return result;
}

} // namespace

TEST(ChunkedBody, WholeAndSplitAtEveryByte) {
    for (const Case& c : kCases) {
        QByteArray whole;
        EXPECT_EQ(FeedPieces(c.wire, {}, whole), c.result) << c.name;
        EXPECT_EQ(whole, c.body) << c.name;
        // The long cases are about their length: a cut every few hundred bytes does for them.
        const qsizetype step = c.wire.size() > 1000 ? 997 : 1;
        for (qsizetype cut = 0; cut <= c.wire.size(); cut += step) {
            QByteArray split;
            ASSERT_EQ(FeedPieces(c.wire, {cut}, split), c.result) << c.name << " cut at " << cut;
            ASSERT_EQ(split, c.body) << c.name << " cut at " << cut;
        }
    }
}

TEST(ChunkedBody, OneByteAtATime) {
    for (const Case& c : kCases) {
        std::vector<qsizetype> cuts;
        for (qsizetype i = 1; i < c.wire.size(); ++i) {
            cuts.push_back(i);
        }
        QByteArray out;
        EXPECT_EQ(FeedPieces(c.wire, cuts, out), c.result) << c.name;
        EXPECT_EQ(out, c.body) << c.name;
    }
}

TEST(ChunkedBody, StaysBrokenOrCompleteAfterwards) {
    ChunkedBody broken;
    QByteArray out;
    EXPECT_EQ(broken.Feed("zz", 2, out), Result::Malformed);
    EXPECT_EQ(broken.Feed("1\r\nx\r\n", 6, out), Result::Malformed);
    EXPECT_TRUE(out.isEmpty());

    ChunkedBody done;
    EXPECT_EQ(done.Feed("0\r\n\r\n", 5, out), Result::Complete);
    EXPECT_EQ(done.Feed("1\r\nx\r\n", 6, out), Result::Complete);
    EXPECT_TRUE(out.isEmpty());
}

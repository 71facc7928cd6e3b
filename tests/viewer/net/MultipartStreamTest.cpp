#include "viewer/net/MultipartStream.h"
#include "viewer/net/StreamType.h"

#include <gtest/gtest.h>

using vexa::MultipartStream;
using Result = MultipartStream::Result;

namespace {

// Small stand-ins for pictures: what matters is the JPEG start and the bytes that look like
// stream framing inside them.
const QByteArray kA("\xff\xd8"
                    "A1\r\n--\r\n\xff\xd9",
                    12);
const QByteArray kB("\xff\xd8"
                    "B22--Bx\n--B-\xff\xd9",
                    16);
const QByteArray kC("\xff\xd8"
                    "C\0\0\r\n\r\n\xff\xd9",
                    11);

QByteArray Part(const QByteArray& headers, const QByteArray& data) {
    return headers + "\r\n" + data + "\r\n";
}

QByteArray Len(const QByteArray& data) {
    return "Content-Type: image/jpeg\r\nContent-Length: " + QByteArray::number(data.size()) + "\r\n";
}

struct Case {
    const char* name;
    QByteArray boundary; // from the Content-Type header
    QByteArray wire;
    std::vector<QByteArray> frames;
    Result result = Result::More;
};

std::vector<Case> Cases() {
    return {
        {"textbook with lengths",
         "B",
         "--B\r\n" + Part(Len(kA), kA) + "--B\r\n" + Part(Len(kB), kB) + "--B\r\n",
         {kA, kB}},
        {"header boundary with its dashes, body the same",
         "--B",
         "--B\r\n" + Part(Len(kA), kA) + "--B\r\n" + Part(Len(kB), kB) + "--B\r\n",
         {kA, kB}},
        {"header boundary with its dashes, body two more",
         "--B",
         "----B\r\n" + Part(Len(kA), kA) + "----B\r\n" + Part(Len(kB), kB),
         {kA, kB}},
        // VLC: the header names one boundary, the body uses another after an empty line.
        {"body boundary other than the header's",
         "B",
         "\r\n--7b3cc56e5f51\r\nContent-Type: image/jpeg\r\nContent-Length: 12\r\n\r\n" + kA +
             "\r\n--7b3cc56e5f51\r\n" + Part(Len(kB), kB) + "--7b3cc56e5f51\r\n",
         {kA, kB}},
        {"no boundary in the header",
         "",
         "--xyz\r\n" + Part(Len(kA), kA) + "--xyz\r\n" + Part("Content-Type: image/jpeg\r\n", kB) + "--xyz\r\n",
         {kA, kB}},
        {"empty lines before the first boundary", "B", "\r\n\r\n--B\r\n" + Part(Len(kA), kA) + "--B\r\n", {kA}},
        {"preamble text", "B", "This is a stream.\r\n--B\r\n" + Part(Len(kA), kA), {kA}},
        {"no lengths: parts run to the next boundary line",
         "B",
         "--B\r\n" + Part("Content-Type: image/jpeg\r\n", kA) + "--B\r\n" + Part("Content-Type: image/jpeg\r\n", kB) +
             "--B\r\n" + Part("Content-Type: image/jpeg\r\n", kC) + "--B\r\n",
         {kA, kB, kC}},
        {"length padded with blanks (motion)",
         "BoundaryString",
         "--BoundaryString\r\nContent-type: image/jpeg\r\nContent-Length:     12\r\n\r\n" + kA +
             "\r\n--BoundaryString\r\n",
         {kA}},
        {"header names in any case",
         "B",
         "--B\r\nCONTENT-TYPE: IMAGE/JPEG\r\ncontent-LENGTH: 12\r\n\r\n" + kA + "\r\n--B\r\n",
         {kA}},
        {"no part headers, empty line", "B", "--B\r\n\r\n" + kA + "\r\n--B\r\n\r\n" + kC + "\r\n--B\r\n", {kA, kC}},
        {"no part headers, no empty line", "B", "--B\r\n" + kA + "\r\n--B\r\n" + kB + "\r\n--B\r\n", {kA, kB}},
        {"starts with part headers", "B", Part(Len(kA), kA) + "--B\r\n" + Part(Len(kB), kB), {kA, kB}},
        {"starts with picture data", "B", kA + "\r\n--B\r\n" + Part(Len(kB), kB), {kA, kB}},
        {"starts with picture data, no boundary known", "", kC + "\r\n--q\r\n" + Part(Len(kB), kB), {kC, kB}},
        {"parts that are not JPEG are skipped",
         "B",
         "--B\r\n" + Part("Content-Type: text/plain\r\nContent-Length: 5\r\n", "hello") + "--B\r\n" +
             Part("Content-Type: video/h264\r\n", QByteArray("\0\0\0\1gB\xff\xd8", 8)) + "--B\r\n" + Part(Len(kA), kA) +
             "--B\r\n" + Part("Content-Type: image/jpeg\r\n", "not a picture") + "--B\r\n",
         {kA}},
        {"bare line feeds",
         "B",
         "--B\nContent-Type: image/jpeg\n\n" + kA + "\n--B\nContent-Length: 16\n\n" + kB + "\n--B\n",
         {kA, kB}},
        {"length that is no number", "B", "--B\r\nContent-Length: twelve\r\n\r\n" + kA + "\r\n--B\r\n", {kA}},
        {"length too short: the rest is skipped",
         "B",
         "--B\r\nContent-Length: 3\r\n\r\n" + kA + "\r\n--B\r\n" + Part(Len(kB), kB),
         {kA.left(3), kB}},
        {"quoted boundary values are taken by the caller",
         "a b",
         "--a b\r\n" + Part(Len(kA), kA) + "--a b--\r\n",
         {kA},
         Result::Ended},
        {"closing boundary ends the stream",
         "B",
         "--B\r\n" + Part(Len(kA), kA) + "--B--\r\n--B\r\n" + Part(Len(kB), kB),
         {kA},
         Result::Ended},
        {"declared part over the limit",
         "B",
         "--B\r\n" + Part(Len(kA), kA) + "--B\r\nContent-Length: 16777217\r\n\r\n",
         {kA},
         Result::PartTooLarge},
        {"part header without end", "B", "--B\r\nX-Junk: " + QByteArray(9000, 'j'), {}, Result::PartTooLarge},
    };
}

Result FeedPieces(const Case& c, const std::vector<qsizetype>& cuts, std::vector<QByteArray>& frames) {
    MultipartStream stream(c.boundary);
    Result result = Result::More;
    qsizetype from = 0;
    std::vector<qsizetype> ends = cuts;
    ends.push_back(c.wire.size());
    for (const qsizetype to : ends) {
        result = stream.Feed(c.wire.constData() + from, to - from, frames);
        if (result != Result::More) {
            break;
        }
        from = to;
    }
    return result;
}

} // namespace

TEST(MultipartStream, WholeAndSplitAtEveryByte) {
    for (const Case& c : Cases()) {
        std::vector<QByteArray> whole;
        EXPECT_EQ(FeedPieces(c, {}, whole), c.result) << c.name;
        EXPECT_EQ(whole, c.frames) << c.name;
        for (qsizetype cut = 0; cut <= c.wire.size(); ++cut) {
            std::vector<QByteArray> split;
            ASSERT_EQ(FeedPieces(c, {cut}, split), c.result) << c.name << " cut at " << cut;
            ASSERT_EQ(split, c.frames) << c.name << " cut at " << cut;
        }
    }
}

TEST(MultipartStream, OneByteAtATime) {
    for (const Case& c : Cases()) {
        std::vector<qsizetype> cuts;
        for (qsizetype i = 1; i < c.wire.size(); ++i) {
            cuts.push_back(i);
        }
        std::vector<QByteArray> frames;
        EXPECT_EQ(FeedPieces(c, cuts, frames), c.result) << c.name;
        EXPECT_EQ(frames, c.frames) << c.name;
    }
}

// A part without length and without a boundary after it is held only up to the limit.
TEST(MultipartStream, APartWithoutEndIsHeldOnlyUpToTheLimit) {
    MultipartStream stream("B");
    std::vector<QByteArray> frames;
    ASSERT_EQ(stream.Feed("--B\r\n\r\n\xff\xd8", 9, frames), Result::More);
    const QByteArray block(1024 * 1024, '\x55');
    Result result = Result::More;
    int blocks = 0;
    while (result == Result::More && blocks < 40) {
        result = stream.Feed(block.constData(), block.size(), frames);
        ++blocks;
    }
    EXPECT_EQ(result, Result::PartTooLarge);
    EXPECT_EQ(blocks, 17);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(stream.Feed("\r\n--B\r\n", 7, frames), Result::PartTooLarge) << "a broken stream stays broken";
}

// A part just at the limit is still a picture.
TEST(MultipartStream, APartAtTheLimitIsTaken) {
    QByteArray picture(vexa::kMaxStreamPart, 'x');
    picture[0] = '\xff';
    picture[1] = '\xd8';
    for (const bool withLength : {true, false}) {
        MultipartStream stream("B");
        std::vector<QByteArray> frames;
        const QByteArray head = withLength ? "--B\r\nContent-Length: " + QByteArray::number(picture.size()) + "\r\n\r\n"
                                           : QByteArray("--B\r\n\r\n");
        ASSERT_EQ(stream.Feed(head.constData(), head.size(), frames), Result::More);
        for (qsizetype at = 0; at < picture.size(); at += 24576) {
            ASSERT_EQ(stream.Feed(picture.constData() + at, std::min<qsizetype>(24576, picture.size() - at), frames),
                      Result::More);
        }
        ASSERT_EQ(stream.Feed("\r\n--B\r\n", 7, frames), Result::More) << withLength;
        ASSERT_EQ(frames.size(), 1u) << withLength;
        EXPECT_EQ(frames[0].size(), picture.size());
    }
}

TEST(StreamType, ContentTypes) {
    using Kind = vexa::BodyType::Kind;
    struct Row {
        QByteArray contentType;
        Kind kind;
        QByteArray boundary;
    };
    const Row rows[] = {
        {"multipart/x-mixed-replace;boundary=ffmpeg", Kind::Stream, "ffmpeg"},
        {"multipart/x-mixed-replace; boundary=--myboundary", Kind::Stream, "--myboundary"},
        {"Multipart/X-Mixed-Replace; Boundary=\"Quoted;Value\"", Kind::Stream, "Quoted;Value"},
        {"multipart/x-mixed-replace; boundary =BoundaryString", Kind::Stream, "BoundaryString"},
        {"multipart/x-mixed-replace;charset=x; boundary= spaced ", Kind::Stream, "spaced"},
        {"multipart/x-mixed-replace", Kind::Stream, ""},
        {"multipart/mixed;boundary=M", Kind::Stream, "M"},
        {"application/octet-stream", Kind::Unsure, ""},
        {"image/jpeg", Kind::Picture, ""},
        {"", Kind::Picture, ""},
        {"text/html; boundary=x", Kind::Picture, ""},
    };
    for (const Row& row : rows) {
        const vexa::BodyType type = vexa::ClassifyBody(row.contentType);
        EXPECT_EQ(type.kind, row.kind) << row.contentType.constData();
        EXPECT_EQ(type.boundary, row.boundary) << row.contentType.constData();
    }
}

TEST(StreamType, SniffedBodies) {
    using vexa::Sniffed;
    struct Row {
        QByteArray start;
        Sniffed result;
    };
    const Row rows[] = {
        {"\r\n--7b3c", Sniffed::Stream},    {"--", Sniffed::Stream},
        {"\xff\xd8\xff", Sniffed::Picture}, {"\r\n", Sniffed::Undecided},
        {"-", Sniffed::Undecided},          {"\xff", Sniffed::Picture},
        {"-x", Sniffed::Picture},           {QByteArray(5000, '\n'), Sniffed::Picture},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(vexa::SniffStream(row.start), row.result) << row.start.left(10).toHex().constData();
    }
}

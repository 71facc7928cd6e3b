#include "viewer/net/ResponseReader.h"
#include "tests/support/TestEnvironment.h"
#include "tests/viewer/net/RecordingOwner.h"
#include "viewer/net/HttpDate.h"
#include "viewer/util/DateTime.h"

#include <QFile>
#include <deque>
#include <gtest/gtest.h>
#include <limits>

using namespace vexa;

namespace {

// A fetch waiting for its header, fed from a list of reads.
class FedFetch : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }

    void Reset() {
        fetch = std::make_unique<THttpCli>();
        fetch->Monitor = &owner;
        fetch->State = fsAwaitingHeader;
        fetch->TempFile = dir.file(QStringLiteral("body%1.dat").arg(++files));
        fetch->Body = std::make_unique<QFile>(fetch->TempFile);
        ASSERT_TRUE(fetch->Body->open(QIODevice::WriteOnly));
        owner.log.clear();
        owner.headers = 0;
        owner.finished = 0;
    }

    // Feeds each piece as one read.
    void Feed(const std::vector<QByteArray>& pieces) {
        for (const QByteArray& piece : pieces) {
            ReadFetchWith(*fetch, [&](char* into, int capacity) {
                EXPECT_LE(piece.size(), capacity);
                std::memcpy(into, piece.constData(), static_cast<size_t>(piece.size()));
                return static_cast<int>(piece.size());
            });
        }
    }

    QByteArray BodyFile() {
        if (auto* file = qobject_cast<QFile*>(fetch->Body.get())) { // freed when the fetch finished
            file->flush();
        }
        QFile file(fetch->TempFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    test::TempDir dir;
    test::RecordingOwner owner;
    std::unique_ptr<THttpCli> fetch;
    int files = 0;
};

DateTime At(int y, int mo, int d, int h, int mi, int s) {
    DateTime out = 0;
    EXPECT_TRUE(TryEncodeDateTime({y, mo, d, h, mi, s}, out));
    return out;
}

const QByteArray kReply = "HTTP/1.1 200 OK\r\n"
                          "Date: Tue, 15 Nov 1994 08:12:31 GMT\r\n"
                          "Content-Length: 5\r\n"
                          "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n"
                          "\r\n"
                          "HELLO";

} // namespace

TEST_F(FedFetch, HeaderSplitAnywhereOverThreeReadsIsParsedOnce) {
    const int n = static_cast<int>(kReply.size());
    for (int i = 1; i < n; ++i) {
        for (int j = i; j < n; j += 3) {
            Reset();
            Feed({kReply.left(i), kReply.mid(i, j - i), kReply.mid(j)});
            ASSERT_EQ(owner.headers, 1) << i << " " << j;
            ASSERT_EQ(fetch->Status, 200);
            ASSERT_EQ(fetch->ContentLength, 5);
            ASSERT_DOUBLE_EQ(fetch->ServerDate, At(1994, 11, 15, 8, 12, 31));
            ASSERT_DOUBLE_EQ(fetch->LastModified, At(1994, 11, 6, 8, 49, 37));
            ASSERT_EQ(fetch->State, fsReceivingBody);
            ASSERT_EQ(fetch->Received, 5);
            ASSERT_EQ(fetch->HeldLen, 0);
            ASSERT_EQ(BodyFile(), "HELLO") << i << " " << j;
        }
    }
}

TEST_F(FedFetch, BodyBytesInTheHeaderReadComeFirstAndInOrder) {
    Feed({"HTTP/1.0 200 OK\r\n\r\nAB", QByteArray("C\0D", 3), "EF"});
    EXPECT_EQ(owner.log, (QStringList{"header 200", "progress 2", "progress 5", "progress 7"}));
    EXPECT_EQ(BodyFile(), QByteArray("ABC\0DEF", 7));
}

TEST_F(FedFetch, HeaderTable) {
    struct Row {
        const char* name;
        QByteArray reply;
        int status;
        std::int64_t contentLength;
        TFetchState state;
        QByteArray body;
    };
    const Row rows[] = {
        {"bare LF", "HTTP/1.0 200 OK\nContent-Length: 3\n\nabc", 200, 3, fsReceivingBody, "abc"},
        {"capitals", "HTTP/1.0 200 OK\r\nCONTENT-LENGTH: 3\r\n\r\nabc", 200, 3, fsReceivingBody, "abc"},
        {"no blank after colon", "HTTP/1.0 200 OK\r\nContent-Length:3\r\n\r\nabc", 200, 0, fsReceivingBody, "abc"},
        {"longer than its length", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nabc", 200, 1, fsReceivingBody, "abc"},
        {"no status number", "HTTP/1.0 OK\r\n\r\nabc", 0, 0, fsReceivingBody, "abc"},
        {"overflowing length", "HTTP/1.0 200 OK\r\nContent-Length: 9223372036854775808\r\n\r\nx", 200, 0,
         fsReceivingBody, "x"},
        {"length at the limit", "HTTP/1.0 200 OK\r\nContent-Length: 67108864\r\n\r\nx", 200, kMaxBodyBytes,
         fsReceivingBody, "x"},
        {"huge length of a 304", "HTTP/1.0 304 Not Modified\r\nContent-Length: 4294967296\r\n\r\nx", 304, 4294967296,
         fsRejected, ""},
        {"not modified", "HTTP/1.0 304 Not Modified\r\n\r\nstale", 304, 0, fsRejected, ""},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", 404, 4, fsRejected, ""},
        // CR LF CR LF wins over an earlier LF LF: the header runs to it.
        {"terminator order", "HTTP/1.0 200 OK\n\nContent-Length: 2\r\n\r\nab", 200, 2, fsReceivingBody, "ab"},
        {"LF CR LF CR", "HTTP/1.0 200 OK\n\r\n\rab", 200, 0, fsReceivingBody, "ab"},
        {"CR CR", "HTTP/1.0 200 OK\r\rab", 200, 0, fsReceivingBody, "ab"},
    };
    for (const Row& row : rows) {
        Reset();
        Feed({row.reply});
        EXPECT_EQ(owner.headers, 1) << row.name;
        EXPECT_EQ(fetch->Status, row.status) << row.name;
        EXPECT_EQ(fetch->ContentLength, row.contentLength) << row.name;
        EXPECT_EQ(fetch->State, row.state) << row.name;
        EXPECT_EQ(fetch->Received, row.body.size()) << row.name;
        EXPECT_EQ(BodyFile(), row.body) << row.name;
    }
}

TEST_F(FedFetch, RejectedResponsesDropLaterBytes) {
    Feed({"HTTP/1.0 304 Not Modified\r\n\r\n", "more", "and more"});
    EXPECT_EQ(fetch->State, fsRejected);
    EXPECT_EQ(fetch->Received, 0);
    EXPECT_EQ(owner.log, QStringList{"header 304"});
    EXPECT_EQ(BodyFile(), "");
}

TEST_F(FedFetch, FailedOrEmptyReadsKeepTheHeldBytes) {
    Feed({"HTTP/1.0 200 OK\r\n"});
    EXPECT_EQ(fetch->HeldLen, 17);
    for (const int result : {-1, 0}) {
        ReadFetchWith(*fetch, [result](char*, int) { return result; });
        EXPECT_EQ(fetch->HeldLen, 17);
        ASSERT_TRUE(fetch->Held);
    }
    Feed({"\r\nok"});
    EXPECT_EQ(fetch->Status, 200);
    EXPECT_EQ(BodyFile(), "ok");
}

TEST_F(FedFetch, BytesOutsideHeaderAndBodyStatesAreDropped) {
    for (const TFetchState state : {fsConnecting, fsClosed, fsCreated}) {
        Reset();
        fetch->State = state;
        Feed({"HTTP/1.0 200 OK\r\n\r\nabc"});
        EXPECT_EQ(fetch->Status, 0);
        EXPECT_EQ(fetch->HeldLen, 0);
        EXPECT_TRUE(owner.log.isEmpty());
    }
}

// A header may take up to the limit, and its end may come in the read that reaches it; one
// byte more, ended or not, ends the fetch and nothing after it is read.
TEST_F(FedFetch, AHeaderPastTheLimitEndsTheFetchAsTooLarge) {
    // Cut into reads of the largest size.
    const auto reads = [](const QByteArray& bytes) {
        std::vector<QByteArray> out;
        for (qsizetype at = 0; at < bytes.size(); at += kReceiveSize) {
            out.push_back(bytes.mid(at, kReceiveSize));
        }
        return out;
    };
    // A header of `size` bytes before its terminator.
    const auto header = [](qsizetype size) {
        const QByteArray status = "HTTP/1.0 200 OK\r\nX-Filler: ";
        return status + QByteArray(size - status.size(), 'x');
    };
    struct Case {
        const char* name;
        std::vector<QByteArray> reads;
        bool tooLarge;
    };
    const Case cases[] = {
        {"never ends", reads(QByteArray(3 * kReceiveSize, 'x')), true},
        {"ends one byte past the limit", reads(header(kMaxHeldHeader + 1) + "\r\n\r\nBODY"), true},
        {"ends right at the limit", reads(header(kMaxHeldHeader) + "\r\n\r\nBODY"), false},
    };
    for (const Case& c : cases) {
        Reset();
        Feed(c.reads);
        if (!c.tooLarge) {
            EXPECT_EQ(owner.log, (QStringList{"header 200", "progress 4"})) << c.name;
            EXPECT_EQ(BodyFile(), "BODY");
            continue;
        }
        EXPECT_EQ(owner.log, (QStringList{QStringLiteral("finished %1").arg(kStatusHeaderTooLarge)})) << c.name;
        EXPECT_EQ(fetch->State, fsClosed) << c.name;
        EXPECT_EQ(fetch->HeldLen, 0) << c.name;
        EXPECT_FALSE(fetch->Held) << c.name;
        Feed({"HTTP/1.0 200 OK\r\n\r\nlate"});
        EXPECT_EQ(fetch->Received, 0) << c.name;
    }
}

// A body may grow to the limit and not a byte further: then the fetch ends and nothing of the
// body is kept.
TEST_F(FedFetch, ABodyBeyondTheLimitEndsTheFetchAndDeletesItsFile) {
    Feed({"HTTP/1.0 200 OK\r\n\r\n"});
    fetch->Received = static_cast<std::int32_t>(kMaxBodyBytes - 5); // as after 64 MiB less 5 bytes
    Feed({"12345"});
    EXPECT_EQ(fetch->Received, kMaxBodyBytes);
    EXPECT_EQ(BodyFile(), "12345");
    EXPECT_FALSE(fetch->BodyTooLarge);
    Feed({"6"});
    EXPECT_TRUE(fetch->BodyTooLarge);
    EXPECT_EQ(fetch->Received, kMaxBodyBytes);
    EXPECT_EQ(fetch->State, fsClosed);
    EXPECT_FALSE(fetch->Body);
    EXPECT_FALSE(QFile::exists(fetch->TempFile));
    EXPECT_EQ(owner.log, (QStringList{"header 200", "progress 67108864", "finished 200"}));
    Feed({"more"});
    EXPECT_EQ(owner.finished, 1) << "a closed fetch takes no more bytes";
}

// A declared length beyond the limit (up to the largest 63-bit one) ends the fetch as soon as
// the header is read; the body bytes of the same read are not stored.
TEST_F(FedFetch, ADeclaredLengthBeyondTheLimitEndsTheFetchAtTheHeader) {
    for (const char* length : {"67108865", "4294967296", "9223372036854775807"}) {
        Reset();
        owner.log.clear();
        Feed({QByteArray("HTTP/1.0 200 OK\r\nContent-Length: ") + length + "\r\n\r\nabc"});
        EXPECT_TRUE(fetch->BodyTooLarge) << length;
        EXPECT_EQ(fetch->Received, 0) << length;
        EXPECT_EQ(fetch->State, fsClosed) << length;
        EXPECT_FALSE(QFile::exists(fetch->TempFile)) << length;
        EXPECT_EQ(owner.log, (QStringList{"header 200", "finished 200"})) << length;
    }
}

// A handler that runs a nested event loop lets another fetch read meanwhile, into the one
// shared receive buffer; each fetch must still store its own bytes.
TEST_F(FedFetch, AnotherFetchReadingDuringANotificationDoesNotChangeTheStoredBytes) {
    for (const bool inHeaderHandler : {true, false}) {
        Reset();
        THttpCli other;
        other.State = fsAwaitingHeader;
        other.TempFile = dir.file(QStringLiteral("other%1.dat").arg(files));
        other.Body = std::make_unique<QFile>(other.TempFile);
        ASSERT_TRUE(other.Body->open(QIODevice::WriteOnly));
        bool nested = false;
        const auto readOther = [&](THttpCli& f) {
            if (&f != fetch.get() || nested) {
                return;
            }
            nested = true;
            ReadFetchWith(other, [](char* into, int) {
                const QByteArray reply = "HTTP/1.0 200 OK\r\n\r\nBBBBBBBBBBBB";
                std::memcpy(into, reply.constData(), static_cast<size_t>(reply.size()));
                return static_cast<int>(reply.size());
            });
        };
        owner.onHeader = inHeaderHandler ? std::function<void(THttpCli&)>(readOther) : nullptr;
        owner.onProgress = inHeaderHandler ? nullptr : std::function<void(THttpCli&)>(readOther);
        Feed({"HTTP/1.0 200 OK\r\n\r\nAAAA"});
        ASSERT_TRUE(nested);
        EXPECT_EQ(BodyFile(), "AAAA") << (inHeaderHandler ? "header" : "progress");
        static_cast<QFile*>(other.Body.get())->flush();
        QFile otherFile(other.TempFile);
        ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(otherFile.readAll(), "BBBBBBBBBBBB");
    }
    owner.onHeader = nullptr;
    owner.onProgress = nullptr;
}

TEST(ReadNumberAfter, Table) {
    const std::pair<const char*, int> rows[] = {
        {"http/1.1 200 ok", 200},
        {"content-length: 1234\r\n", 1234},
        {"content-length:1234\r\n", 0},
        {"http/1.0", 0},
        {"http/1.0 ", 0},
        {"x 2147483647", 2147483647},
        {"x 2147483648", 0},
        {"x 12ab", 12},
        {"x\n42", 42},
        {"", 0},
    };
    for (const auto& [text, value] : rows) {
        EXPECT_EQ(ReadNumberAfter(text), value) << text;
    }
}

TEST(ReadLengthAfter, TakesEvery63BitNumber) {
    const std::pair<const char*, std::int64_t> rows[] = {
        {"content-length: 1234\r\n", 1234},
        {"content-length: 2147483648\r\n", 2147483648},
        {"content-length: 4294967296\r\n", 4294967296},
        {"x 9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"x 9223372036854775808", 0},
        {"x 99999999999999999999", 0},
        {"content-length:1234\r\n", 0},
        {"", 0},
    };
    for (const auto& [text, value] : rows) {
        EXPECT_EQ(ReadLengthAfter(text), value) << text;
    }
}

TEST(HeaderValues, EveryLineOfTheNameInOrderAsItCame) {
    const QByteArray header = "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Digest nonce=\"Ab\"\r\n"
                              "Location:  /Moved.jpg \r\nwww-authenticate:Basic realm=\"x\"\r\n";
    EXPECT_EQ(HeaderValues(header, "www-authenticate"),
              (QList<QByteArray>{"Digest nonce=\"Ab\"", "Basic realm=\"x\""}));
    EXPECT_EQ(HeaderValues(header, "location"), QList<QByteArray>{"/Moved.jpg"});
    EXPECT_TRUE(HeaderValues(header, "date").isEmpty());
}

// A chunked answer (what HTTP/1.1 servers send even to an HTTP/1.0 request) is stored without
// its framing, wherever the reads split it, and its last chunk ends the fetch.
TEST_F(FedFetch, AChunkedBodyIsStoredDecodedAndItsLastChunkEndsTheFetch) {
    const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: Chunked\r\n\r\n"
                             "4;ext=1\r\n\xff\xd8\r\n\r\n3\r\nabc\r\n0\r\nX-Trailer: t\r\n\r\n";
    for (qsizetype cut = 1; cut < reply.size(); ++cut) {
        Reset();
        Feed({reply.left(cut), reply.mid(cut)});
        ASSERT_EQ(fetch->ContentLength, 0) << "the length means nothing beside chunked; cut " << cut;
        ASSERT_EQ(fetch->State, fsClosed) << cut;
        ASSERT_EQ(owner.finished, 1) << cut;
        ASSERT_FALSE(fetch->BodyMalformed) << cut;
        ASSERT_EQ(fetch->Received, 7) << cut;
        ASSERT_EQ(BodyFile(), "\xff\xd8\r\nabc") << cut;
    }
}

TEST_F(FedFetch, ChunkedTable) {
    struct Row {
        const char* name;
        QByteArray reply;
        TFetchState state;
        bool malformed;
        QByteArray body;
    };
    const Row rows[] = {
        {"gzip then chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n1\r\nz\r\n0\r\n\r\n",
         fsClosed, false, "z"},
        {"chunked not last", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\n1\r\nz", fsReceivingBody,
         false, "1\r\nz"},
        {"not finished yet", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", fsReceivingBody, false,
         "ab"},
        {"broken size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\nzz\r\n", fsClosed, true, ""},
        {"size that lies", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n0\r\n\r\n", fsClosed, true,
         ""},
        {"rejected answer", "HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", fsRejected, false,
         ""},
    };
    for (const Row& row : rows) {
        Reset();
        Feed({row.reply});
        EXPECT_EQ(fetch->State, row.state) << row.name;
        EXPECT_EQ(fetch->BodyMalformed, row.malformed) << row.name;
        if (row.malformed) {
            EXPECT_FALSE(QFile::exists(fetch->TempFile)) << row.name << ": nothing of a broken body is kept";
            EXPECT_EQ(owner.finished, 1) << row.name;
        } else {
            EXPECT_EQ(BodyFile(), row.body) << row.name;
        }
    }
}

// The limit counts the decoded bytes, not the framing around them.
TEST_F(FedFetch, TheBodyLimitCountsDecodedBytesOfAChunkedBody) {
    Feed({"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"});
    fetch->Received = static_cast<std::int32_t>(kMaxBodyBytes - 3);
    Feed({"3\r\nabc\r\n"});
    EXPECT_FALSE(fetch->BodyTooLarge);
    EXPECT_EQ(fetch->Received, kMaxBodyBytes);
    Feed({"1\r\nd\r\n"});
    EXPECT_TRUE(fetch->BodyTooLarge);
    EXPECT_EQ(fetch->State, fsClosed);
    EXPECT_FALSE(QFile::exists(fetch->TempFile));
}

#include "viewer/storage/CameraList.h"

#include "platform/Random.h"
#include "tests/support/ScopedPaths.h"
#include "tests/support/TestEnvironment.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unordered_set>

using namespace vexa;

namespace {

CameraRecord Camera(std::int32_t id, std::int32_t cab, const QString& desc) {
    CameraRecord r;
    r.CamID = id;
    r.CabIndex = cab;
    r.Desc = desc;
    r.URL = QStringLiteral("http://127.0.0.1/%1.jpg").arg(id);
    r.SaveNum = 10 + id;
    r.ASave = false;
    return r;
}

QByteArray Bytes(const CameraRecord& r) {
    const CameraRecord::Bytes b = r.ToBytes();
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

class FakeOpenWindows : public OpenCameraLookup {
public:
    std::map<std::int32_t, LiveCounters> open;
    std::optional<LiveCounters> LiveCountersOf(std::int32_t camId) const override {
        const auto it = open.find(camId);
        return it == open.end() ? std::nullopt : std::optional<LiveCounters>(it->second);
    }
};

class CameraListTest : public ::testing::Test {
protected:
    void TearDown() override { platform::SetRandomForTest(nullptr); }

    void writeList(const QByteArray& bytes) const {
        QFile file(Paths().CamListFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void writeList(const std::vector<CameraRecord>& records, const QByteArray& tail = {}) const {
        QByteArray bytes;
        for (const CameraRecord& r : records) {
            bytes += Bytes(r);
        }
        writeList(bytes + tail);
    }
    QByteArray listBytes() const {
        QFile file(Paths().CamListFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::vector<std::int32_t> ids() const {
        std::vector<std::int32_t> out;
        for (const CameraRecord& r : list_.ReadAll()) {
            out.push_back(r.CamID);
        }
        return out;
    }

    test::TempDir dir_;
    test::ScopedPaths paths_{dir_.path()};
    test::ScriptedMessages messages_;
    CameraList list_ = CameraList::AtPaths();
};

unsigned ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

} // namespace

TEST_F(CameraListTest, MissingListMeansNoCamerasAndNoError) {
    CameraRecord out;
    EXPECT_FALSE(list_.Find(2, out));
    EXPECT_FALSE(list_.Store(Camera(2, 0, QStringLiteral("A"))));
    EXPECT_TRUE(list_.ReadAll().empty());
    EXPECT_TRUE(list_.Rewrite([](CameraRecord&) { return RecordAction::Keep; }));
    EXPECT_FALSE(QFileInfo::exists(Paths().CamListFile));
    EXPECT_TRUE(messages_.asked().isEmpty());
}

TEST_F(CameraListTest, FirstNewCameraGetsId2AndCreatesAPrivateFile) {
    platform::SetRandomForTest([](int) -> int {
        ADD_FAILURE() << "no draw without a file";
        return 0;
    });
    EXPECT_EQ(list_.NewIdentifier(), 2);
    EXPECT_TRUE(QFileInfo::exists(Paths().CamListFile));
    EXPECT_EQ(listBytes().size(), 0);
    EXPECT_EQ(ModeOf(Paths().CamListFile), 0600u);
    ASSERT_TRUE(list_.Store(Camera(2, 0, QStringLiteral("First"))));
    EXPECT_EQ(ids(), std::vector<std::int32_t>{2});
}

TEST_F(CameraListTest, NewIdentifierDrawsUntilUnused) {
    writeList({Camera(5, 0, QStringLiteral("A")), Camera(7, 0, QStringLiteral("B"))});
    std::vector<int> draws = {7, 5, 7, 31999};
    std::vector<int> ranges;
    platform::SetRandomForTest([&](int range) {
        ranges.push_back(range);
        const int v = draws.front();
        draws.erase(draws.begin());
        return v;
    });
    EXPECT_EQ(list_.NewIdentifier(), 31999);
    EXPECT_EQ(ranges, (std::vector<int>{32000, 32000, 32000, 32000}));
}

TEST_F(CameraListTest, AddGivesAFreeIdentifierAndAppends) {
    writeList({Camera(5, 0, QStringLiteral("A"))});
    std::vector<int> draws = {5, 12};
    platform::SetRandomForTest([&](int) {
        const int v = draws.front();
        draws.erase(draws.begin());
        return v;
    });
    CameraRecord added = Camera(-1, 2, QStringLiteral("New"));
    ASSERT_TRUE(list_.Add(added));
    EXPECT_EQ(added.CamID, 12);
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{5, 12}));
}

// Identifiers outside 0..31999 (a hand-edited list) do not count towards a full range.
TEST(DrawFreeIdentifier, IsMinusOneOnlyWhenTheWholeRangeIsTaken) {
    std::unordered_set<std::int32_t> used;
    for (std::int32_t id = 0; id < CameraList::kIdRange; ++id) {
        used.insert(id);
    }
    EXPECT_EQ(DrawFreeIdentifier(used), -1);
    used.erase(31000);
    used.insert(-7);
    used.insert(40000);
    EXPECT_EQ(DrawFreeIdentifier(used), 31000);
}

TEST_F(CameraListTest, StoreReplacesInPlaceOrAppends) {
    writeList({Camera(5, 0, QStringLiteral("A")), Camera(7, 1, QStringLiteral("B"))});
    CameraRecord changed = Camera(5, 3, QStringLiteral("A2"));
    ASSERT_TRUE(list_.Store(changed));
    ASSERT_TRUE(list_.Store(Camera(9, 0, QStringLiteral("C"))));
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{5, 7, 9}));
    CameraRecord out;
    ASSERT_TRUE(list_.Find(5, out));
    EXPECT_EQ(out.Desc, QStringLiteral("A2"));
    EXPECT_EQ(out.CabIndex, 3);
    EXPECT_EQ(listBytes().size(), 3 * 976);
}

TEST_F(CameraListTest, ReadCabinetGivesOneCabinetsWholeRecordsInFileOrder) {
    // A tail whose CabIndex bytes would read as 1 is not a record.
    QByteArray tail(950, '\0');
    tail[936] = 1;
    writeList({Camera(4, 1, QStringLiteral("D")), Camera(5, 0, QStringLiteral("E")), Camera(6, 1, QStringLiteral("F")),
               Camera(7, -1, QStringLiteral("G"))},
              tail);
    const auto idsOf = [](const std::vector<CameraRecord>& records) {
        std::vector<std::int32_t> out;
        for (const CameraRecord& r : records) {
            out.push_back(r.CamID);
        }
        return out;
    };
    EXPECT_EQ(idsOf(list_.ReadCabinet(1)), (std::vector<std::int32_t>{4, 6}));
    EXPECT_EQ(idsOf(list_.ReadCabinet(-1)), std::vector<std::int32_t>{7});
    EXPECT_TRUE(list_.ReadCabinet(2).empty());
    const std::vector<CameraRecord> first = list_.ReadCabinet(0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.front().Desc, QStringLiteral("E"));
    EXPECT_EQ(first.front().SaveNum, 15);
    QFile::remove(Paths().CamListFile);
    EXPECT_TRUE(list_.ReadCabinet(0).empty());
    EXPECT_TRUE(messages_.asked().isEmpty());
}

TEST_F(CameraListTest, IncompleteTailIsIgnoredAndAppendingStaysAligned) {
    writeList({Camera(1, 0, QStringLiteral("A")), Camera(2, 0, QStringLiteral("B"))}, QByteArray(100, '\x33'));
    EXPECT_EQ(list_.ReadAll().size(), 2u);
    CameraRecord out;
    EXPECT_FALSE(list_.Find(0x33333333, out));
    ASSERT_TRUE(list_.Store(Camera(3, 0, QStringLiteral("C"))));
    EXPECT_EQ(listBytes().size(), 3 * 976);
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{1, 2, 3}));
    ASSERT_TRUE(list_.Find(3, out));
    EXPECT_EQ(out.Desc, QStringLiteral("C"));
}

TEST_F(CameraListTest, FindGivesTheLiveCountersOfAnOpenWindow) {
    writeList({Camera(4, 0, QStringLiteral("A")), Camera(6, 0, QStringLiteral("B"))});
    FakeOpenWindows windows;
    windows.open[6] = LiveCounters{321, true};
    list_.SetOpenCameraLookup(&windows);
    CameraRecord out;
    ASSERT_TRUE(list_.Find(6, out));
    EXPECT_EQ(out.SaveNum, 321);
    EXPECT_TRUE(out.ASave);
    ASSERT_TRUE(list_.Find(4, out));
    EXPECT_EQ(out.SaveNum, 14); // no window: the stored values
    EXPECT_FALSE(out.ASave);
    EXPECT_FALSE(list_.Find(8, out));
}

TEST_F(CameraListTest, UnopenableListShowsTheDiskErrorBoxOnce) {
    QDir().mkpath(Paths().CamListFile); // exists, but is no file
    for (platform::MsgButton answer : {platform::MsgRetry, platform::MsgCancel}) {
        test::ScriptedMessages messages;
        messages.answer(answer);
        messages.answer(answer);
        CameraRecord out;
        EXPECT_FALSE(list_.Find(2, out));
        EXPECT_FALSE(list_.Store(Camera(2, 0, QStringLiteral("A"))));
        ASSERT_EQ(messages.asked().size(), 2); // one box per operation, whatever the answer
        for (const platform::MessageRequest& box : messages.asked()) {
            EXPECT_EQ(box.text, QStringLiteral("Can't open ") + Paths().CamListFile);
            EXPECT_EQ(box.caption, QStringLiteral("Disk Error"));
            EXPECT_EQ(box.icon, platform::MsgIcon::Error);
            EXPECT_EQ(box.buttons, unsigned(platform::MsgRetry | platform::MsgCancel));
            EXPECT_EQ(box.owner, nullptr);
        }
    }
}

TEST_F(CameraListTest, NoRegularFileOrOnePastTheLimitIsNeitherReadNorWritten) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        bool reported; // as damaged, once, at the start
    };
    const std::vector<Case> cases = {
        {"a FIFO", [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); }, false},
        {"an endless device", [](const QString& p) { QFile::link(QStringLiteral("/dev/zero"), p); }, false},
        {"past the limit",
         [this](const QString&) {
             writeList({Camera(2, 0, QStringLiteral("A"))});
             QFile file(Paths().CamListFile);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.resize(CameraList::kFileLimit + 1));
         },
         true},
    };
    for (const Case& c : cases) {
        QFile::remove(Paths().CamListFile);
        c.make(Paths().CamListFile);
        const QFileInfo before(Paths().CamListFile);
        test::ScriptedMessages messages;
        EXPECT_EQ(list_.ReportIfDamaged(nullptr), c.reported) << c.what;
        ASSERT_EQ(messages.asked().size(), c.reported ? 1 : 0) << c.what;
        if (c.reported) {
            EXPECT_TRUE(messages.asked()[0].text.contains(QStringLiteral("is damaged"))) << c.what;
        }
        // Every operation comes back at once and changes nothing.
        EXPECT_TRUE(list_.ReadAll().empty()) << c.what;
        EXPECT_TRUE(list_.ReadCabinet(0).empty()) << c.what;
        CameraRecord out;
        EXPECT_FALSE(list_.Find(2, out)) << c.what;
        EXPECT_FALSE(list_.Store(Camera(3, 0, QStringLiteral("B")))) << c.what;
        EXPECT_FALSE(list_.Rewrite([](CameraRecord&) { return RecordAction::Keep; })) << c.what;
        const QFileInfo after(Paths().CamListFile);
        EXPECT_EQ(after.size(), before.size()) << c.what;
        EXPECT_EQ(after.isSymLink(), before.isSymLink()) << c.what;
        EXPECT_EQ(after.lastModified(), before.lastModified()) << c.what;
    }
}

TEST_F(CameraListTest, RewriteKeepsChangesAndDropsInFileOrder) {
    writeList({Camera(1, 0, QStringLiteral("A")), Camera(2, 1, QStringLiteral("B")), Camera(3, 2, QStringLiteral("C"))},
              QByteArray(10, 'x'));
    ASSERT_TRUE(list_.Rewrite([](CameraRecord& r) {
        if (r.CamID == 2) {
            return RecordAction::Drop;
        }
        r.CabIndex += 10;
        return RecordAction::Keep;
    }));
    const std::vector<CameraRecord> after = list_.ReadAll();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].CamID, 1);
    EXPECT_EQ(after[0].CabIndex, 10);
    EXPECT_EQ(after[1].CamID, 3);
    EXPECT_EQ(after[1].CabIndex, 12);
    EXPECT_EQ(listBytes().size(), 2 * 976); // the tail is gone
    EXPECT_FALSE(QFileInfo::exists(Paths().CamTempFile));
    EXPECT_EQ(ModeOf(Paths().CamListFile), 0600u);
}

TEST_F(CameraListTest, StoreDuringARewriteIsDiscardedWithTheOldList) {
    writeList(
        {Camera(1, 0, QStringLiteral("A")), Camera(2, 1, QStringLiteral("B")), Camera(3, 1, QStringLiteral("C"))});
    const QByteArray before = listBytes();
    bool sawOldList = false;
    ASSERT_TRUE(list_.Rewrite([&](CameraRecord& r) {
        if (r.CamID != 1) {
            return RecordAction::Keep;
        }
        // Dropping camera 1 closes its window, whose close writes its record back.
        sawOldList = listBytes() == before;
        CameraRecord live;
        EXPECT_TRUE(list_.Find(1, live));
        live.SaveNum = 999;
        EXPECT_TRUE(list_.Store(live));
        CameraRecord later;
        EXPECT_TRUE(list_.Find(3, later));
        later.Desc = QStringLiteral("changed during rewrite");
        EXPECT_TRUE(list_.Store(later));
        EXPECT_TRUE(list_.Store(Camera(50, 0, QStringLiteral("appended during rewrite"))));
        return RecordAction::Drop;
    }));
    EXPECT_TRUE(sawOldList);
    const std::vector<CameraRecord> after = list_.ReadAll();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].CamID, 2);
    EXPECT_EQ(after[1].CamID, 3);
    EXPECT_EQ(after[1].Desc, QStringLiteral("C"));
}

TEST_F(CameraListTest, WriteErrorPartWayKeepsTheOldList) {
    std::vector<CameraRecord> cameras;
    for (int i = 0; i < 40; ++i) {
        cameras.push_back(Camera(i, 0, QStringLiteral("Cam %1").arg(i)));
    }
    writeList(cameras);
    const QByteArray before = listBytes();

    // Writes past 10 records fail with EFBIG, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 10 * 976 + 500;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    int seen = 0;
    const bool ok = list_.Rewrite([&](CameraRecord&) {
        ++seen;
        return RecordAction::Keep;
    });
    ::setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(ok);
    EXPECT_GT(seen, 0);
    EXPECT_EQ(listBytes(), before);
    EXPECT_FALSE(QFileInfo::exists(Paths().CamTempFile));
    EXPECT_TRUE(messages_.asked().isEmpty()); // a rewrite fails silently
}

TEST_F(CameraListTest, LeftOverScratchFileIsReplaced) {
    writeList({Camera(1, 0, QStringLiteral("A"))});
    {
        QFile stale(Paths().CamTempFile);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(5000, 'z'));
        stale.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }
    ASSERT_TRUE(list_.Rewrite([](CameraRecord&) { return RecordAction::Keep; }));
    EXPECT_EQ(ids(), std::vector<std::int32_t>{1});
    EXPECT_EQ(ModeOf(Paths().CamListFile), 0600u);
}

TEST_F(CameraListTest, GarbageFileDoesNotCrash) {
    QByteArray garbage(976 * 3 + 17, '\0');
    for (qsizetype i = 0; i < garbage.size(); ++i) {
        garbage[i] = static_cast<char>((i * 131 + 7) ^ (i >> 3));
    }
    writeList(garbage);
    EXPECT_EQ(list_.ReadAll().size(), 3u);
    CameraRecord out;
    list_.Find(12345, out);
    EXPECT_TRUE(list_.Rewrite([](CameraRecord& r) {
        r.CabIndex = r.CabIndex + (r.CabIndex < 1000000 ? 1 : 0);
        return RecordAction::Keep;
    }));
    EXPECT_EQ(list_.ReadAll().size(), 3u);
}

TEST_F(CameraListTest, FirstRunPreparesTheShippedList) {
    CameraRecord shipped = Camera(17, 3, QStringLiteral("Harbour"));
    shipped.SaveDir = QStringLiteral("C:\\old\\pictures\\");
    shipped.SaveNum = 4711;
    shipped.ASave = false;
    shipped.WinTop = 50;
    shipped.WinLeft = 60;
    shipped.WinWidth = 700;
    shipped.WinHeight = 500;
    shipped.VThumbnail = true;
    shipped.VOriginal = false;
    shipped.VMenu = false;
    shipped.VSpare = 0;
    shipped.VStatusLines = false;
    shipped.Interval = 33;
    writeList({shipped});

    SettingsRecord settings = DefaultSettings(QSize(1024, 768));
    settings.DBrightness = true;
    ASSERT_TRUE(PrepareShippedCameraList(list_, settings));
    CameraRecord r;
    ASSERT_TRUE(list_.Find(17, r));
    EXPECT_EQ(r.SaveDir, Paths().PicturesDir);
    EXPECT_EQ(r.SaveNum, 1);
    EXPECT_TRUE(r.ASave);
    EXPECT_EQ(r.WinTop, 0);
    EXPECT_EQ(r.WinLeft, 0);
    EXPECT_EQ(r.WinWidth, 328);
    EXPECT_EQ(r.WinHeight, 316);
    EXPECT_FALSE(r.VThumbnail);
    EXPECT_TRUE(r.VOriginal);
    EXPECT_FALSE(r.VResizable);
    EXPECT_TRUE(r.VMenu);
    EXPECT_EQ(r.VSpare, 1);
    EXPECT_TRUE(r.VBrightness);
    EXPECT_TRUE(r.VStatusLines);
    // Everything else stays.
    EXPECT_EQ(r.CabIndex, 3);
    EXPECT_EQ(r.Desc, QStringLiteral("Harbour"));
    EXPECT_EQ(r.Interval, 33);
    EXPECT_EQ(r.URL, shipped.URL);
}

TEST_F(CameraListTest, FirstRunWithoutShippedListCreatesNothing) {
    EXPECT_TRUE(PrepareShippedCameraList(list_, DefaultSettings(QSize(1024, 768))));
    EXPECT_FALSE(QFileInfo::exists(Paths().CamListFile));
}

TEST(NewCameraRecord, TakesTheSettingsDefaults) {
    SettingsRecord s;
    s.DefSaveDir = QStringLiteral("/pics/");
    s.TInterval = 45;
    s.DThumbnail = true;
    s.DSpare = 1;
    s.DStatusLines = true;
    const CameraRecord r = NewCameraRecord(s);
    EXPECT_EQ(r.SaveDir, QStringLiteral("/pics/"));
    EXPECT_EQ(r.Interval, 45);
    EXPECT_EQ(r.SaveNum, 1);
    EXPECT_TRUE(r.ASave);
    EXPECT_EQ(r.WinWidth, 328);
    EXPECT_EQ(r.WinHeight, 316);
    EXPECT_TRUE(r.VThumbnail);
    EXPECT_FALSE(r.VOriginal);
    EXPECT_EQ(r.VSpare, 1);
    EXPECT_TRUE(r.VStatusLines);
}

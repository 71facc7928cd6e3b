#include "tests/support/NginxPeer.h"
#include "tests/support/ScriptedServer.h"
#include "tests/viewer/net/EngineFixture.h"

#include <QDir>

using namespace vexa;
using vexa::test::RecordingOwner;
using vexa::test::ScriptedServer;

namespace {

int Count(const char* folder) {
    return static_cast<int>(
        QDir(QString::fromLatin1(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

} // namespace

using LeakTest = test::EngineTest;

// Successes, 304s, aborts and time-outs, one after another; afterwards no descriptor, temporary
// file or thread may be left over.
TEST_F(LeakTest, AThousandFetchesLeaveNothingBehind) {
    test::NginxPeer nginx;
    nginx.putFile(QStringLiteral("cam.jpg"), QByteArray(20000, 'j'), QDateTime::currentDateTimeUtc().addDays(-1));
    ASSERT_TRUE(nginx.start()) << nginx.error().toStdString();
    ScriptedServer silent({ScriptedServer::Hold()});
    ASSERT_TRUE(silent.start());

    test::RunEventsUntil([] { return platform::RunningLookups() == 0; }, 1000);
    const int fdsBefore = Count("/proc/self/fd");
    const int threadsBefore = Count("/proc/self/task");

    const QByteArray named = "http://localhost:" + QByteArray::number(nginx.port()) + "/cam.jpg";
    const QByteArray numeric = nginx.url(QStringLiteral("/cam.jpg"));
    FetchSettings settings;
    settings.FetchTimeout = 1;
    int successes = 0, notModified = 0, aborted = 0, timedOut = 0;
    for (int round = 0; round < 250; ++round) {
        // A fresh owner every few rounds, so names are looked up again.
        RecordingOwner owner(round % 2 ? FetchOwner::Kind::Monitor : FetchOwner::Kind::CameraWindow);
        for (int i = 0; i < 4 && round * 4 + i < 1000; ++i) {
            switch (i) {
            case 0: { // success
                THttpCli& f = owner.StartNewFetch({round % 3 ? numeric : named, {}, {}}, settings);
                ASSERT_TRUE(test::RunEventsUntil([&] { return owner.finished == 1; }, 10000)) << round;
                successes += f.Received == 20000;
                break;
            }
            case 1: { // the same picture again: 304
                owner.StartNewFetch({numeric, {}, {}}, settings);
                ASSERT_TRUE(test::RunEventsUntil([&] { return owner.finished == 2; }, 10000)) << round;
                notModified += owner.log.last() == "finished 304";
                break;
            }
            case 2: { // aborted by the next start, while waiting for a header
                THttpCli& f = owner.StartNewFetch({silent.url("/"), {}, {}}, settings);
                test::RunEventsUntil([&] { return f.State == fsAwaitingHeader; }, 5000);
                break;
            }
            case 3: { // times out
                THttpCli& f = owner.StartNewFetch({silent.url("/"), {}, {}}, settings);
                aborted += owner.log.contains("aborting");
                test::RunEventsUntil([&] { return f.State == fsAwaitingHeader; }, 5000);
                for (int tick = 0; tick < 3 && !f.Done; ++tick) {
                    owner.TickFetches();
                }
                timedOut += owner.log.last() == "timeout";
                break;
            }
            }
        }
        // Linger, then disposal; the last owners are simply destroyed.
        if (round % 2 == 0) {
            for (int tick = 0; tick <= LingerTicks + 1; ++tick) {
                owner.TickFetches();
            }
            EXPECT_TRUE(owner.Fetches().empty()) << round;
        }
    }
    EXPECT_EQ(successes, 250);
    EXPECT_EQ(notModified, 250);
    EXPECT_EQ(aborted, 250);
    EXPECT_EQ(timedOut, 250);

    ASSERT_TRUE(test::RunEventsUntil([] { return platform::RunningLookups() == 0; }, 10000));
    test::RunEventsUntil([&] { return Count("/proc/self/task") <= threadsBefore; }, 5000);
    EXPECT_EQ(Count("/proc/self/fd"), fdsBefore);
    EXPECT_LE(Count("/proc/self/task"), threadsBefore);
    EXPECT_EQ(TempFiles(), QStringList());
}

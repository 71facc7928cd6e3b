// The built viewer, run as a user runs it, watched from outside: what it leaves in its folder.
#include "tests/support/TestEnvironment.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Size and offsets, in bytes, of the settings file as it lies on disk. The reserved range is
// half-open: 268 up to but not including 788, which makes 520 bytes.
constexpr int kSettingsSize = 1672;
constexpr int kLastTick = 1600;
constexpr int kReservedFrom = 268;
constexpr int kReservedTo = 788;

// Polls for what the program is expected to leave, up to a generous deadline.
template <typename Condition>
bool Eventually(Condition condition) {
    // 600 rounds with a pause of 25 ms give about 15 seconds. The condition is tested before the
    // first pause, so something already true costs no time.
    for (int i = 0; i < 600; ++i) {
        if (condition()) {
            return true;
        }
        QThread::msleep(25);
    }
    // One more look after the last pause, so that a change during it still counts.
    return condition();
}

// Gives each test its own folder with a copy of the viewer in it, because the program keeps its
// data files beside its executable. The runtime folder is separate as well, so the socket made
// there cannot meet that of a viewer the user has running.
class ViewerProcess : public ::testing::Test {
protected:
    void SetUp() override {
        exe_ = folder_.file(QStringLiteral("Vexaview.exe"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VEXA_VIEWER_EXE), exe_));
        QDir().mkpath(runtime_.path());
        QFile::setPermissions(runtime_.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void TearDown() override {
        // A failed ASSERT leaves the test body early, possibly with a viewer still running; it
        // must not outlive the test.
        for (QProcess* p : {&first_, &second_}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the viewer open its windows on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        return env;
    }

    // Starts the first copy and waits until it listens for restore requests.
    void startFirst() {
        first_.setProcessEnvironment(environment());
        first_.start(exe_, {});
        ASSERT_TRUE(first_.waitForStarted(10000));
        // The socket's name ends in the user's numeric id. Its appearance is the sign that the
        // viewer has come far enough for the test to go on.
        const QString socket = runtime_.path() + QStringLiteral("/rg2jm7re6ao7ij9eM4K-") + QString::number(getuid());
        ASSERT_TRUE(Eventually([&] { return QFileInfo::exists(socket); }))
            << first_.readAllStandardError().toStdString();
    }

    // Waits until the first copy has its SIGTERM handler in place (read from /proc).
    void waitForSigtermHandler() {
        const QString status = QStringLiteral("/proc/%1/status").arg(first_.processId());
        for (int i = 0; i < 400; ++i) {
            QFile f(status);
            if (f.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : f.readAll().split('\n')) {
                    // SigCgt is a hexadecimal mask of the caught signals in which signal n has bit
                    // n - 1. SIGTERM is 15, so bit 14 (mask 0x4000) is tested. A signal sent
                    // before this bit is set would simply kill the process.
                    if (line.startsWith("SigCgt:") &&
                        (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1) {
                        return;
                    }
                }
            }
            QThread::msleep(25);
        }
        FAIL() << "no SIGTERM handler";
    }

    // Ends the viewer by signal and demands an orderly exit. NormalExit proves that the handler
    // took the signal, since a process killed by SIGTERM is reported as CrashExit.
    void terminateFirst() {
        ::kill(static_cast<pid_t>(first_.processId()), SIGTERM);
        ASSERT_TRUE(first_.waitForFinished(15000));
        EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first_.exitCode(), 0) << first_.readAllStandardError().toStdString();
    }

    QByteArray settingsWithPattern() const {
        QByteArray bytes(kSettingsSize, '\0');
        for (int i = kReservedFrom; i < kReservedTo; ++i) {
            // The value wraps at 256: byte 268 gets 1879 mod 256 = 87. Neighbouring bytes differ,
            // so a range saved a few bytes off its place is noticed, not just one that was
            // cleared.
            bytes[i] = static_cast<char>(i * 7 + 3);
        }
        // Seven more bytes outside the reserved range, 257 to 263, which the viewer must also
        // carry over.
        for (int i = 257; i < 264; ++i) {
            bytes[i] = static_cast<char>(0x5A);
        }
        // The low byte comes first: 0x71 is 113, and 113 + 1 * 256 = 369. In the same way 0x81
        // below gives 129 + 256 = 385.
        bytes[1576] = static_cast<char>(0x71); // MainHeight 369
        bytes[1577] = 1;
        bytes[1580] = static_cast<char>(0x81); // MainWidth 385
        bytes[1581] = 1;
        return bytes;
    }

    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(folder_.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A file that cannot be opened reads as empty, so a test can poll for content before the file
    // exists.
    QByteArray read(const QString& name) const {
        QFile f(folder_.file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    vexa::test::TempDir folder_;
    vexa::test::TempDir runtime_;
    QString exe_;
    QProcess first_;
    QProcess second_;
};

double LastTickOf(const QByteArray& settings) {
    double value = 0;
    // Copied out byte by byte, as the array promises no alignment for a double. The settings must
    // hold at least 1608 bytes, so check their size first.
    std::memcpy(&value, settings.constData() + kLastTick, sizeof value);
    return value;
}

} // namespace

TEST_F(ViewerProcess, KeepsReservedBytesReplacesLastTickAndSavesOnSigterm) {
    const QByteArray original = settingsWithPattern();
    write(QStringLiteral("zcamdl.dat"), original);
    QDir().mkpath(folder_.file(QStringLiteral("data")));
    write(QStringLiteral("data/~0000001.dat"), "old picture");
    write(QStringLiteral("data/keep.dat"), "not ours");

    // The second run starts from the file the first one saved, so the kept bytes must also survive
    // the viewer reading its own output.
    for (int run = 0; run < 2; ++run) {
        startFirst();
        EXPECT_TRUE(Eventually([&] { return !QFileInfo::exists(folder_.file(QStringLiteral("data/~0000001.dat"))); }));
        // Written while the viewer runs, so its removal must come from the exit, whereas the
        // picture above was left over from before the start.
        write(QStringLiteral("data/~0000002.dat"), "picture of this run");
        terminateFirst();
        EXPECT_FALSE(QFileInfo::exists(folder_.file(QStringLiteral("data/~0000002.dat"))));
        EXPECT_TRUE(QFileInfo::exists(folder_.file(QStringLiteral("data/keep.dat"))));

        const QByteArray saved = read(QStringLiteral("zcamdl.dat"));
        ASSERT_EQ(saved.size(), kSettingsSize);
        EXPECT_EQ(saved.mid(kReservedFrom, kReservedTo - kReservedFrom),
                  original.mid(kReservedFrom, kReservedTo - kReservedFrom));
        EXPECT_EQ(saved.mid(257, 7), original.mid(257, 7));
        EXPECT_GT(LastTickOf(saved), 40000.0); // a date of this century, not the 0 written above
        EXPECT_EQ(QFileInfo(folder_.file(QStringLiteral("zcamdl.dat"))).permissions() &
                      (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  0);
    }
}

TEST_F(ViewerProcess, SecondStartExitsAtOnceAndTouchesNothing) {
    write(QStringLiteral("zcamdl.dat"), settingsWithPattern());
    startFirst();
    // Taken with the first copy already listening, so that a difference found later points to the
    // second start.
    const QByteArray before = read(QStringLiteral("zcamdl.dat"));
    const QStringList filesBefore = QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // The same runtime folder as for the first copy, which is where that one listens.
    second_.setProcessEnvironment(environment());
    second_.start(exe_, {});
    ASSERT_TRUE(second_.waitForFinished(10000));
    EXPECT_EQ(second_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second_.exitCode(), 0);
    EXPECT_EQ(read(QStringLiteral("zcamdl.dat")), before);
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    EXPECT_EQ(first_.state(), QProcess::Running);
    terminateFirst();
}

TEST_F(ViewerProcess, WithoutCabinetFileWritesTheGeneralCabinet) {
    write(QStringLiteral("zcamdl.dat"), settingsWithPattern());
    startFirst();
    EXPECT_TRUE(Eventually([&] { return read(QStringLiteral("zcamkl.dat")) == QByteArray("General\r\n"); }));
    terminateFirst();
}

TEST_F(ViewerProcess, SigtermOnAFirstRunStillEndsLikeExit) {
    first_.setProcessEnvironment(environment());
    first_.start(exe_, {});
    ASSERT_TRUE(first_.waitForStarted(10000));
    // The handler, not the socket, is awaited here, because this run stops at the notice.
    waitForSigtermHandler();
    // No event loop runs before the first-run notice's, so the signal is taken on the notice.
    terminateFirst();
    EXPECT_EQ(read(QStringLiteral("zcamdl.dat")).size(), kSettingsSize);
    EXPECT_EQ(read(QStringLiteral("zcamkl.dat")), QByteArray("General\r\n"));
}

TEST_F(ViewerProcess, SigtermEndsTheViewerWhenTheSettingsCannotBeWritten) {
    write(QStringLiteral("zcamdl.dat"), settingsWithPattern());
    startFirst();
    // A folder where the settings file should be: the save at exit must fail.
    ASSERT_TRUE(QFile::remove(folder_.file(QStringLiteral("zcamdl.dat"))));
    // The file had to be removed first: mkpath() cannot make a folder where a file has the name.
    ASSERT_TRUE(QDir().mkpath(folder_.file(QStringLiteral("zcamdl.dat"))));
    ::kill(static_cast<pid_t>(first_.processId()), SIGTERM);
    ASSERT_TRUE(first_.waitForFinished(15000)) << "still waiting at exit";
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
    // The failed save shows in the exit code and on standard error, and the process still ends by
    // itself instead of waiting for an answer.
    EXPECT_EQ(first_.exitCode(), 1);
    EXPECT_TRUE(first_.readAllStandardError().contains("Cannot create file"));
}

TEST_F(ViewerProcess, FifosInPlaceOfTheDataFilesNeitherBlockTheStartNorAreWrittenOver) {
    const QStringList names = {QStringLiteral("zcamdl.dat"), QStringLiteral("zcamsl.dat"), QStringLiteral("zcamkl.dat"),
                               QStringLiteral("zcamxl.dat"), QStringLiteral("zcampl.dat")};
    const auto isFifo = [this](const QString& name) {
        struct stat st {};
        // lstat() looks at the entry itself. Had a save replaced the FIFO, a regular file would be
        // found under its name.
        return ::lstat(QFile::encodeName(folder_.file(name)).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    };
    // Opening a FIFO for reading normally waits until a writer comes, and here none ever does.
    for (const QString& name : names) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(folder_.file(name)).constData(), 0600), 0);
    }
    // The start goes on to the box that says the settings cannot be read; SIGTERM ends it there.
    first_.setProcessEnvironment(environment());
    first_.start(exe_, {});
    ASSERT_TRUE(first_.waitForStarted(10000));
    waitForSigtermHandler();
    ::kill(static_cast<pid_t>(first_.processId()), SIGTERM);
    ASSERT_TRUE(first_.waitForFinished(15000)) << "blocked";
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
    for (const QString& name : names) {
        EXPECT_TRUE(isFifo(name)) << name.toStdString();
    }
}

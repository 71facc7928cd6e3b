#include "viewer/storage/SessionFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vexa {
namespace {

class SessionFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    SessionFile file_{dir_.filePath(QStringLiteral("zcamwl.dat"))};

    void Put(const QByteArray& content) {
        QFile f(file_.fileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
};

Session Full() {
    Session s;
    s.windows = {{7, QRect(10, 20, 328, 316)}, {3, QRect(-5, 0, 194, 163)}};
    s.grids.push_back({2, 0, QRect(100, 50, 640, 480), {}});
    s.grids.push_back({-1, 3, QRect(0, 0, 800, 600), {4, 9, 12}});
    s.monitored = {9, 4};
    return s;
}

TEST_F(SessionFileTest, WhatIsWrittenComesBackPrivately) {
    const Session written = Full();
    ASSERT_TRUE(file_.Write(written));
    EXPECT_EQ(file_.Read(), written);
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(file_.fileName()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    Session off;
    off.reopen = false;
    ASSERT_TRUE(file_.Write(off));
    EXPECT_EQ(file_.Read(), off);
}

TEST_F(SessionFileTest, AMissingFileReopensNothingWithTheSwitchOn) {
    const Session read = file_.Read();
    EXPECT_TRUE(read.reopen);
    EXPECT_TRUE(read.windows.empty());
    EXPECT_TRUE(read.grids.empty());
    EXPECT_TRUE(read.monitored.empty());
}

TEST_F(SessionFileTest, DamagedLinesAreSkippedAndTheRestSurvives) {
    Put("reopen 1\n"
        "window 7 10 20 328 316\n"
        "window 8 10 20 0 316\n"       // no width
        "window 40000 10 20 328 316\n" // no such camera number
        "window 9 10 20 328\n"         // a field short
        "window x 1 2 3 4\n"
        "grid 2 0 100 50 640 480\n"
        "grid 1 9 100 50 640 480\n"      // more columns than offered
        "grid -1 3 0 0 800 600 4,x,12\n" // a damaged camera list loses the grid
        "grid -1 3 0 0 800 600\n"        // chosen cameras without any
        "grid -1 2 0 0 800 600 5,6\n"
        "monitor 4\n"
        "monitor -3\n"
        "\x01\xff garbage\n"
        "reopen maybe\n"
        "window 3 -5 0 194 163\r\n"); // a line end from elsewhere
    const Session read = file_.Read();
    EXPECT_TRUE(read.reopen);
    ASSERT_EQ(read.windows.size(), 2u);
    EXPECT_EQ(read.windows[0], (SessionCameraWindow{7, QRect(10, 20, 328, 316)}));
    EXPECT_EQ(read.windows[1], (SessionCameraWindow{3, QRect(-5, 0, 194, 163)}));
    ASSERT_EQ(read.grids.size(), 2u);
    EXPECT_EQ(read.grids[0], (SessionGrid{2, 0, QRect(100, 50, 640, 480), {}}));
    EXPECT_EQ(read.grids[1], (SessionGrid{-1, 2, QRect(0, 0, 800, 600), {5, 6}}));
    EXPECT_EQ(read.monitored, (std::vector<std::int32_t>{4}));
}

TEST_F(SessionFileTest, TheSwitchOffIsKeptWhateverElseTheFileHolds) {
    Put("window 7 10 20 328 316\nreopen 0\n");
    EXPECT_FALSE(file_.Read().reopen);
}

TEST_F(SessionFileTest, AFileThatIsNoTextReadsAsEmpty) {
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<char>((i * 37) & 0xff);
    }
    Put(noise);
    const Session read = file_.Read();
    EXPECT_TRUE(read.reopen);
    EXPECT_TRUE(read.windows.empty());
    EXPECT_TRUE(read.grids.empty());
}

TEST_F(SessionFileTest, AWriteIntoAMissingFolderFailsWithAReasonAndLeavesNothing) {
    SessionFile nowhere(dir_.filePath(QStringLiteral("gone/zcamwl.dat")));
    QString error;
    EXPECT_FALSE(nowhere.Write(Full(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(nowhere.fileName()));
}

} // namespace
} // namespace vexa

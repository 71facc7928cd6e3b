/*
 * Tests the text file that holds extra settings per camera, one setting a line: camera number,
 * key, value. Write and Forget change one camera and keep the others, and a camera without lines
 * reads as defaults. Reading skips lines it cannot use, whereas writing refuses a bad value and
 * leaves the file alone.
 */
#include "viewer/storage/CameraExtras.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vexa {
namespace {

const QByteArray kPinA(64, 'a');
// 64 hexadecimal digits like the other pin. The letter at the end makes the upper-case form
// differ, which the test of damaged lines relies on.
const QByteArray kPinB = QByteArray(63, '0') + "f";

class CameraExtrasTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    CameraExtrasFile file_{dir_.filePath(QStringLiteral("zcamxl.dat"))};

    QByteArray Content() const {
        QFile f(file_.fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(CameraExtrasTest, KeepsEachCamerasExtrasApartAndPrivate) {
    EXPECT_EQ(file_.Read(7), CameraExtras{}); // no file yet
    ASSERT_TRUE(file_.Write(7, {kPinA, false}));
    ASSERT_TRUE(file_.Write(2, {{}, true}));
    ASSERT_TRUE(file_.Write(9, {kPinB, true}));
    EXPECT_EQ(file_.Read(7), (CameraExtras{kPinA, false}));
    EXPECT_EQ(file_.Read(2), (CameraExtras{{}, true}));
    EXPECT_EQ(file_.Read(9), (CameraExtras{kPinB, true}));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(file_.fileName()).constData(), &st), 0);
    // Readable and writable by the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_TRUE(file_.Forget(7));
    EXPECT_EQ(file_.Read(7), CameraExtras{});
    EXPECT_EQ(file_.ReadAll().size(), 2u);
    EXPECT_FALSE(Content().contains(kPinA));
}

TEST_F(CameraExtrasTest, TransportChoiceIsAnOptionalLineOldReadersSkip) {
    // A file written before the field existed reads as Auto.
    QFile old(file_.fileName());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The second line names no known transport, so camera 5 falls back to the defaults.
    old.write("4 redirects 1\n5 transport smoke\n");
    old.close();
    EXPECT_EQ(file_.Read(4).rtspTransport, RtspTransport::Auto);
    EXPECT_EQ(file_.Read(5), CameraExtras{});

    CameraExtras udp;
    udp.rtspTransport = RtspTransport::Udp;
    // A write puts out the whole file from what could be read, sorted by camera. The unusable line
    // of camera 5 therefore disappears, while camera 4 keeps its own.
    ASSERT_TRUE(file_.Write(3, udp));
    CameraExtras tcp{kPinA, true, RtspTransport::Tcp};
    ASSERT_TRUE(file_.Write(9, tcp));
    EXPECT_EQ(file_.Read(3), udp);
    EXPECT_EQ(file_.Read(9), tcp);
    EXPECT_TRUE(file_.Read(4).followRedirects);
    // Three words a line, as every reader of the file expects; Auto writes nothing.
    EXPECT_EQ(Content(), "3 transport udp\n4 redirects 1\n9 pin " + kPinA + "\n9 redirects 1\n9 transport tcp\n");
    // Writing defaults removes the camera's line again.
    ASSERT_TRUE(file_.Write(3, CameraExtras{}));
    EXPECT_FALSE(Content().contains("3 transport"));
}

TEST_F(CameraExtrasTest, DamagedLinesAreSkippedAndTheRestSurvives) {
    QFile f(file_.fileName());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("3 pin " + kPinA +
            "\n"
            "garbage line\n"
            "4 pin 1234\n"        // too short for a fingerprint
            "40000 redirects 1\n" // no such camera number
            "5 redirects yes\n"
            "-1 pin " +
            kPinB +
            "\n"
            "6 redirects 1\n"
            "8 pin " +
            kPinB.toUpper() + "\n");
    f.close();
    const std::map<int, CameraExtras> all = file_.ReadAll();
    // Cameras 3, 6 and 8 remain; the other five lines are dropped one by one without ending the
    // reading.
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(file_.Read(3).pinnedFingerprint, kPinA);
    EXPECT_TRUE(file_.Read(6).followRedirects);
    EXPECT_EQ(file_.Read(8).pinnedFingerprint, kPinB); // stored in lower case
    EXPECT_EQ(file_.Read(5), CameraExtras{});
}

TEST_F(CameraExtrasTest, RefusesWhatIsNoFingerprintAndKeepsTheFile) {
    ASSERT_TRUE(file_.Write(1, {kPinA, false}));
    const QByteArray before = Content();
    QString error;
    EXPECT_FALSE(file_.Write(1, {"not hex at all", false}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Content(), before);
}

TEST_F(CameraExtrasTest, AFifoInItsPlaceReadsAsNothingWithoutWaiting) {
    // A plain blocking open would hang the test here, as nobody writes to the FIFO.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file_.fileName()).constData(), 0600), 0);
    EXPECT_TRUE(file_.ReadAll().empty());
    EXPECT_EQ(file_.Read(5), CameraExtras{});
}

TEST_F(CameraExtrasTest, AFailedWriteLeavesTheOldFile) {
    ASSERT_TRUE(file_.Write(1, {kPinA, false}));
    // A missing folder makes the write fail even for root, whom permission bits would not stop.
    CameraExtrasFile unwritable(dir_.filePath(QStringLiteral("missing-folder/zcamxl.dat")));
    QString error;
    EXPECT_FALSE(unwritable.Write(1, {kPinB, false}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(file_.Read(1).pinnedFingerprint, kPinA);
}

} // namespace
} // namespace vexa

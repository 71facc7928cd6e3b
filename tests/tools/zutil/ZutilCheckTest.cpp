// zutil check and repair on damaged files: each kind of damage is reported, the repair keeps
// every camera and writes new files, and the damaged files stay as they were unless repaired in
// place, which keeps copies first.
#include "tests/tools/zutil/ZutilFixture.h"
#include "tools/zutil/Check.h"
#include "viewer/storage/RecordBytes.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>

using namespace vexa;
using namespace vexa::test;

namespace {

namespace off = camera_offset;

CameraRecord::Bytes Camera(std::int32_t id, std::int32_t cabinet) {
    CameraRecord::Bytes r{};
    zutil::SetTextBytes(r, zutil::TextField::Desc, "Cam " + QByteArray::number(id));
    zutil::SetTextBytes(r, zutil::TextField::URL, "http://127.0.0.1/cam.jpg");
    record::PutInt32(r, off::Interval, 60);
    record::PutInt32(r, off::CamID, id);
    record::PutInt32(r, off::CabIndex, cabinet);
    return r;
}

// One camera per kind of damage, after a sound one, and a cabinet line two levels too deep.
zutil::Catalogue Damaged() {
    zutil::Catalogue c;
    c.cabinets = {{0, QStringLiteral("General")}, {1, QStringLiteral("Roads")}, {3, QStringLiteral("Too deep")}};
    c.cameras.push_back(Camera(2, 0));
    c.cameras.push_back(Camera(3, 7));     // dangling CabIndex
    c.cameras.push_back(Camera(2, 1));     // repeated CamID
    c.cameras.push_back(Camera(40000, 1)); // CamID out of range
    CameraRecord::Bytes longName = Camera(5, 0);
    longName[off::Desc] = 90; // claims more than 40 bytes
    c.cameras.push_back(longName);
    CameraRecord::Bytes flag = Camera(6, 0);
    flag[off::ASave] = 3;
    c.cameras.push_back(flag);
    CameraRecord::Bytes fast = Camera(7, 0);
    record::PutInt32(fast, off::Interval, 0);
    c.cameras.push_back(fast);
    return c;
}

class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        WriteDataFiles(dir_.path(), Damaged());
        // An incomplete record at the end.
        WriteFileBytes(list(), ReadFileBytes(list()) + QByteArray(100, '\1'));
        originalList_ = ReadFileBytes(list());
        originalCabinets_ = ReadFileBytes(cabinets());
    }
    QString list() const { return dir_.file(QStringLiteral("zcamsl.dat")); }
    QString cabinets() const { return dir_.file(QStringLiteral("zcamkl.dat")); }

    TempDir dir_;
    QByteArray originalList_, originalCabinets_;
};

TEST_F(DamagedFiles, CheckReportsEveryKindOfDamage) {
    const ToolRun run = RunZutil({QStringLiteral("check"), QStringLiteral("--dir"), dir_.path()});
    EXPECT_EQ(run.exitCode, 1);
    const QString out = QString::fromUtf8(run.out);
    for (const char* expected :
         {"100 bytes after the last whole record", "line 3 \"Too deep\" is at level 3", "CabIndex 7 names no cabinet",
          "record 3 (CamID 2): CamID is used by an earlier record", "record 4 (CamID 40000): CamID is outside",
          "Desc claims 90 bytes", "ASave is 3", "refresh time 0 is outside"}) {
        EXPECT_TRUE(out.contains(QLatin1String(expected))) << expected << "\n" << out.toStdString();
    }
    EXPECT_FALSE(out.contains(QLatin1String("record 1 "))) << "the sound camera is reported";
}

TEST_F(DamagedFiles, RepairWritesNewFilesThatCheckCleanAndKeepsEveryCamera) {
    TempDir fixed;
    const ToolRun run = RunZutil(
        {QStringLiteral("repair"), QStringLiteral("--dir"), dir_.path(), QStringLiteral("--to"), fixed.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ReadFileBytes(list()), originalList_);
    EXPECT_EQ(ReadFileBytes(cabinets()), originalCabinets_);

    const ToolRun check = RunZutil({QStringLiteral("check"), QStringLiteral("--dir"), fixed.path()});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();

    zutil::Catalogue repaired;
    qint64 tail = -1;
    QString error;
    ASSERT_TRUE(zutil::ReadCameraFile(fixed.file(QStringLiteral("zcamsl.dat")), repaired.cameras, tail, error));
    ASSERT_TRUE(zutil::ReadCabinetFile(fixed.file(QStringLiteral("zcamkl.dat")), repaired.cabinets, error));
    EXPECT_EQ(tail, 0);
    ASSERT_EQ(repaired.cameras.size(), Damaged().cameras.size());
    // Cabinet positions stay, so the sound cameras stay where they were; the lost one is found
    // again in a cabinet of its own at the end.
    ASSERT_EQ(repaired.cabinets.size(), 4u);
    EXPECT_EQ(repaired.cabinets[2].level, 2);
    EXPECT_EQ(repaired.cabinets[3].name, QLatin1String(zutil::kRecoveredCabinet));
    EXPECT_EQ(record::GetInt32(repaired.cameras[0], off::CabIndex), 0);
    EXPECT_EQ(record::GetInt32(repaired.cameras[1], off::CabIndex), 3);
    EXPECT_EQ(record::GetInt32(repaired.cameras[0], off::CamID), 2);
    EXPECT_EQ(zutil::TextBytes(repaired.cameras[2], zutil::TextField::Desc), QByteArray("Cam 2"));
    EXPECT_EQ(record::GetInt32(repaired.cameras[6], off::Interval), 5);
}

TEST_F(DamagedFiles, RepairInPlaceKeepsCopiesOfTheDamagedFiles) {
    const ToolRun run =
        RunZutil({QStringLiteral("repair"), QStringLiteral("--dir"), dir_.path(), QStringLiteral("--in-place")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ReadFileBytes(list() + QStringLiteral(".bak")), originalList_);
    EXPECT_EQ(ReadFileBytes(cabinets() + QStringLiteral(".bak")), originalCabinets_);
    EXPECT_EQ(RunZutil({QStringLiteral("check"), QStringLiteral("--dir"), dir_.path()}).exitCode, 0);
}

TEST_F(DamagedFiles, RepairInPlaceKeepsOneBackupAndClearsWhatKilledRunsLeft) {
    // Temporary files of two interrupted runs an hour ago, and one of a write still under way.
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString& name : {QStringLiteral("zcamsl.dat.~a1B2c3"), QStringLiteral("zcamkl.dat.~Zz9yY8"),
                                QStringLiteral("zcamsl.dat.~fresh1")}) {
        QFile file(dir_.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(976, '\7'));
        file.flush();
        if (!name.endsWith(QLatin1String("fresh1"))) {
            ASSERT_TRUE(file.setFileTime(hourAgo, QFileDevice::FileModificationTime));
        }
    }
    const QStringList args = {QStringLiteral("repair"), QStringLiteral("--dir"), dir_.path(),
                              QStringLiteral("--in-place")};
    const ToolRun first = RunZutil(args);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QByteArray repairedList = ReadFileBytes(list());
    const QByteArray repairedCabinets = ReadFileBytes(cabinets());
    for (int run = 0; run < 3; ++run) {
        const ToolRun again = RunZutil(args);
        ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    }
    // One backup each: the files as the last run found them.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("zcamkl.dat"), QStringLiteral("zcamkl.dat.bak"), QStringLiteral("zcamsl.dat"),
                           QStringLiteral("zcamsl.dat.bak"), QStringLiteral("zcamsl.dat.~fresh1")}));
    EXPECT_EQ(ReadFileBytes(list() + QStringLiteral(".bak")), repairedList);
    EXPECT_EQ(ReadFileBytes(cabinets() + QStringLiteral(".bak")), repairedCabinets);
    EXPECT_EQ(ReadFileBytes(list()), repairedList);
}

// A full disk part-way, made by a file size limit the tool inherits: writes past it fail.
TEST(Store, TheCameraListAndTheCabinetFileAreWrittenBothOrNeither) {
    struct Case {
        const char* what;
        int cameras;
        int cabinets;
    };
    const std::vector<Case> cases = {
        {"the camera list does not fit", 4, 1},    // 3,904 bytes of records, 9 of cabinets
        {"the cabinet file does not fit", 1, 600}, // 976 bytes of records, 5,400 of cabinets
    };
    std::signal(SIGXFSZ, SIG_IGN);
    for (const Case& c : cases) {
        TempDir source, target;
        zutil::Catalogue catalogue;
        for (int n = 0; n < c.cabinets; ++n) {
            catalogue.cabinets.push_back({0, QStringLiteral("Cab%1").arg(n, 3, 10, QLatin1Char('0'))});
        }
        for (int n = 0; n < c.cameras; ++n) {
            catalogue.cameras.push_back(Camera(2 + n, 0));
        }
        WriteDataFiles(source.path(), catalogue);
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 2000;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const ToolRun run = RunZutil(
            {QStringLiteral("repair"), QStringLiteral("--dir"), source.path(), QStringLiteral("--to"), target.path()});
        ::setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(run.exitCode, 3) << c.what;
        EXPECT_TRUE(run.err.contains("nothing was changed")) << c.what << ": " << run.err.toStdString();
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << c.what;
    }
    std::signal(SIGXFSZ, SIG_DFL);
}

TEST(Repair, MoreCamerasThanIdentifiersIsRefusedAndNothingWritten) {
    struct Case {
        int cameras;
        int exitCode;
    };
    // All share one identifier: every other camera needs a new one, and 31,999 are free.
    for (const Case& c : {Case{32000, 0}, Case{32001, 1}}) {
        TempDir dir;
        zutil::Catalogue catalogue;
        catalogue.cabinets = {{0, QStringLiteral("General")}};
        catalogue.cameras.assign(static_cast<std::size_t>(c.cameras), Camera(5, 0));
        WriteDataFiles(dir.path(), catalogue);
        const QByteArray before = ReadFileBytes(dir.file(QStringLiteral("zcamsl.dat")));
        const ToolRun run =
            RunZutil({QStringLiteral("repair"), QStringLiteral("--dir"), dir.path(), QStringLiteral("--in-place")});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.cameras << ": " << run.err.toStdString();
        zutil::Catalogue after;
        qint64 tail = 0;
        QString error;
        ASSERT_TRUE(zutil::ReadCameraFile(dir.file(QStringLiteral("zcamsl.dat")), after.cameras, tail, error));
        if (c.exitCode != 0) {
            EXPECT_TRUE(run.err.contains("1 of the 32001 cameras cannot be given an identifier"))
                << run.err.toStdString();
            EXPECT_EQ(ReadFileBytes(dir.file(QStringLiteral("zcamsl.dat"))), before);
            EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("zcamsl.dat.bak"))));
            continue;
        }
        std::set<std::int32_t> ids;
        for (const CameraRecord::Bytes& r : after.cameras) {
            const std::int32_t id = record::GetInt32(r, off::CamID);
            EXPECT_TRUE(id >= 0 && id < 32000) << id;
            ids.insert(id);
        }
        EXPECT_EQ(ids.size(), 32000u);
    }
}

TEST_F(DamagedFiles, RepairRefusesToWriteOverFilesWithoutBeingToldSo) {
    TempDir other;
    WriteDataFiles(other.path(), FullCatalogue());
    const QByteArray before = ReadFileBytes(other.file(QStringLiteral("zcamsl.dat")));
    const ToolRun run = RunZutil(
        {QStringLiteral("repair"), QStringLiteral("--dir"), dir_.path(), QStringLiteral("--to"), other.path()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(other.file(QStringLiteral("zcamsl.dat"))), before);
    EXPECT_FALSE(QFileInfo::exists(other.file(QStringLiteral("zcamsl.dat.bak"))));
}

TEST(Check, SoundFilesAreClean) {
    TempDir dir;
    zutil::Catalogue c;
    c.cabinets = {{0, QStringLiteral("General")}};
    c.cameras = {Camera(2, 0), Camera(3, -1)};
    WriteDataFiles(dir.path(), c);
    const ToolRun run = RunZutil({QStringLiteral("check"), QStringLiteral("--dir"), dir.path()});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("shows in no cabinet")); // -1 is allowed, but worth a note
}

TEST(Check, AFileThatCannotBeReadIsAnErrorNotACleanReport) {
    TempDir dir;
    QDir().mkpath(dir.file(QStringLiteral("zcamsl.dat"))); // a folder where the list should be
    const ToolRun run = RunZutil({QStringLiteral("check"), QStringLiteral("--dir"), dir.path()});
    EXPECT_EQ(run.exitCode, 3) << run.out.toStdString();
}

} // namespace

namespace {

TEST(List, ShowsTheCatalogueButNoPassword) {
    TempDir dir;
    zutil::Catalogue c;
    c.cabinets = {{0, QStringLiteral("General")}, {1, QStringLiteral("Roads")}};
    CameraRecord::Bytes guarded = Camera(2, 1);
    zutil::SetTextBytes(guarded, zutil::TextField::UserID, "ann");
    zutil::SetTextBytes(guarded, zutil::TextField::Password, "hunter2-secret");
    c.cameras = {guarded, Camera(3, 9)};
    WriteDataFiles(dir.path(), c);
    const ToolRun run = RunZutil({QStringLiteral("list"), QStringLiteral("--dir"), dir.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("  Roads (cabinet 1)\n    - Cam 2")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("(in no cabinet)\n  - Cam 3")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("hunter2"));
}

} // namespace

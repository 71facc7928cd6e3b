#include "viewer/storage/CameraImport.h"

#include "platform/Random.h"
#include "tests/support/TestEnvironment.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CabinetFile.h"
#include "viewer/util/DateTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace vexa;

namespace {

CameraRecord Camera(std::int32_t id, std::int32_t cab, const QString& url) {
    CameraRecord r;
    r.CamID = id;
    r.CabIndex = cab;
    r.Desc = QStringLiteral("Cam %1").arg(id);
    r.URL = url;
    r.SaveDir = QStringLiteral("/elsewhere/%1/").arg(id);
    r.SaveNum = 50 + id;
    r.Interval = 20 + id;
    r.WinLeft = 300 + id;
    r.VResizable = true;
    return r;
}

QByteArray Bytes(const std::vector<CameraRecord>& records) {
    QByteArray out;
    for (const CameraRecord& r : records) {
        const CameraRecord::Bytes b = r.ToBytes();
        out += QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
    }
    return out;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The cabinet a camera is shown under, as a path of names, read back from both files.
QString CabinetPathOf(const CabinetTree& tree, std::int32_t cabIndex) {
    const CabinetNode* node = tree.NodeAt(cabIndex);
    if (!node) {
        return QStringLiteral("<none>");
    }
    QStringList names;
    for (; node; node = node->Parent) {
        names.prepend(node->Name);
    }
    return names.join(QLatin1Char('/'));
}

class CameraImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(source_));
        WriteFile(Paths().CabinetFile, "General\r\nWeather\r\n");
        WriteFile(Paths().CamListFile, Bytes({Camera(5, 0, QStringLiteral("http://127.0.0.1/own.jpg")),
                                              Camera(6, 1, QStringLiteral("http://127.0.0.1/rain.jpg"))}));
        ASSERT_EQ(LoadCabinetFile(Paths().CabinetFile, current_), CabinetLoad::Loaded);
        platform::SetRandomForTest([this](int range) {
            EXPECT_EQ(range, 32000);
            return next_++;
        });
    }
    void TearDown() override { platform::SetRandomForTest(nullptr); }

    void writeSource(const std::vector<CameraRecord>& records, const QByteArray& cabinets,
                     const QByteArray& extra = {}) {
        WriteFile(source_ + QStringLiteral("/zcamsl.dat"), Bytes(records) + extra);
        WriteFile(source_ + QStringLiteral("/zcamkl.dat"), cabinets);
    }
    ImportResult import(bool skip = true, const QString& name = QStringLiteral("Imported")) {
        ImportRequest request;
        request.folder = source_;
        request.cabinetName = name;
        request.skipKnownAddresses = skip;
        return ImportCameraSet(request, current_, Paths().CabinetFile, list_,
                               [this](int read, int total, int imported) {
                                   progress_.push_back({read, total, imported});
                               });
    }
    // CamID -> "cabinet path|URL|Desc" for every camera of the list, read from both files.
    std::map<std::int32_t, QString> shown() const {
        CabinetTree tree;
        EXPECT_EQ(LoadCabinetFile(Paths().CabinetFile, tree), CabinetLoad::Loaded);
        std::map<std::int32_t, QString> out;
        for (const CameraRecord& r : list_.ReadAll()) {
            EXPECT_FALSE(out.contains(r.CamID)) << "identifier twice: " << r.CamID;
            out[r.CamID] = CabinetPathOf(tree, r.CabIndex) + QLatin1Char('|') + r.URL + QLatin1Char('|') + r.Desc;
        }
        return out;
    }

    test::TempDir dir_;
    bool pathsSet_ = (InitPaths(dir_.path() + QStringLiteral("/own")), QDir().mkpath(dir_.path() + "/own"));
    QString source_ = dir_.path() + QStringLiteral("/other set");
    test::ScriptedMessages messages_;
    CameraList list_ = CameraList::AtPaths();
    CabinetTree current_;
    int next_ = 0;
    std::vector<std::array<int, 3>> progress_;
};

} // namespace

TEST_F(CameraImportTest, CabinetsHangBelowTheNewOneAndCamerasFollowThem) {
    writeSource({Camera(5, 1, QStringLiteral("http://127.0.0.1/garden.jpg")), // same id as an own camera
                 Camera(7, 0, QStringLiteral("http://127.0.0.1/own.jpg")),    // address already here
                 Camera(8, 2, QStringLiteral("http://127.0.0.1/office.jpg")),
                 Camera(9, 2, QStringLiteral("http://127.0.0.1/office.jpg")),   // twice within the set
                 Camera(10, 0, QStringLiteral("http://127.0.0.1/OWN.jpg")),     // letter case counts
                 Camera(11, -1, QStringLiteral("http://127.0.0.1/nocab.jpg"))}, // made with no cabinet
                "Home\r\n\tGarden\r\nWork\r\n");
    next_ = 5; // draws 5 and 6 are taken by the own cameras
    const QByteArray ownBefore = ReadFile(Paths().CamListFile);

    const ImportResult result = import();

    EXPECT_EQ(result.status, ImportStatus::Imported);
    EXPECT_EQ(result.total, 6);
    EXPECT_EQ(result.imported, 4);
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(result.cabinets, 3);
    const platform::MessageRequest box = ImportReport(result, nullptr);
    EXPECT_EQ(box.text, "Imported 4 of 6 cameras.");
    EXPECT_EQ(box.caption, "Import - Vexaview");
    EXPECT_EQ(box.icon, platform::MsgIcon::Information);
    EXPECT_EQ(ReadFile(Paths().CabinetFile), "General\r\nWeather\r\nImported\r\n\tHome\r\n\t\tGarden\r\n\tWork\r\n");
    EXPECT_TRUE(ReadFile(Paths().CamListFile).startsWith(ownBefore));
    const std::map<std::int32_t, QString> expected = {
        {5, QStringLiteral("General|http://127.0.0.1/own.jpg|Cam 5")},
        {6, QStringLiteral("Weather|http://127.0.0.1/rain.jpg|Cam 6")},
        {7, QStringLiteral("Imported/Home/Garden|http://127.0.0.1/garden.jpg|Cam 5")},
        {8, QStringLiteral("Imported/Work|http://127.0.0.1/office.jpg|Cam 8")},
        {9, QStringLiteral("Imported/Home|http://127.0.0.1/OWN.jpg|Cam 10")},
        {10, QStringLiteral("Imported|http://127.0.0.1/nocab.jpg|Cam 11")},
    };
    EXPECT_EQ(shown(), expected);
    // Everything but the identifier and the cabinet comes over as it was.
    const std::vector<CameraRecord> all = list_.ReadAll();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[3].SaveDir, QStringLiteral("/elsewhere/8/"));
    EXPECT_EQ(all[3].SaveNum, 58);
    EXPECT_EQ(all[3].WinLeft, 308);
    EXPECT_TRUE(all[3].VResizable);
    // The percentage counts skipped cameras, the imported count does not.
    const std::vector<std::array<int, 3>> steps = {{0, 6, 0}, {1, 6, 1}, {2, 6, 1}, {3, 6, 2},
                                                   {4, 6, 2}, {5, 6, 3}, {6, 6, 4}};
    EXPECT_EQ(progress_, steps);
    EXPECT_FALSE(QFileInfo::exists(Paths().CamTempFile));
}

TEST_F(CameraImportTest, WithoutTheDuplicateCheckEveryCameraComes) {
    writeSource({Camera(1, 0, QStringLiteral("http://127.0.0.1/own.jpg")),
                 Camera(2, 0, QStringLiteral("http://127.0.0.1/own.jpg"))},
                "Home\r\n");
    const ImportResult result = import(false);
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(list_.ReadAll().size(), 4u);
}

TEST_F(CameraImportTest, EmptySourceListStillAddsTheCabinets) {
    writeSource({}, "Home\r\n");
    const ImportResult result = import();
    EXPECT_EQ(result.status, ImportStatus::Imported);
    EXPECT_EQ(result.total, 0);
    EXPECT_EQ(progress_, (std::vector<std::array<int, 3>>{{0, 0, 0}}));
    EXPECT_EQ(ReadFile(Paths().CabinetFile), "General\r\nWeather\r\nImported\r\n\tHome\r\n");
    EXPECT_EQ(list_.ReadAll().size(), 2u);
}

TEST_F(CameraImportTest, NewCabinetNameTakesTheCabinetNameRule) {
    writeSource({Camera(1, 0, QStringLiteral("http://127.0.0.1/a.jpg"))}, "Home\r\n");
    const ImportResult result = import(true, QStringLiteral("  Weather 2"));
    EXPECT_EQ(result.cabinetName, QStringLiteral("Weather 2"));
    EXPECT_EQ(ReadFile(Paths().CabinetFile), "General\r\nWeather\r\nWeather 2\r\n\tHome\r\n");
    EXPECT_EQ(shown().at(0), QStringLiteral("Weather 2/Home|http://127.0.0.1/a.jpg|Cam 1"));
}

TEST_F(CameraImportTest, IntoAnEmptyInstallation) {
    QFile::remove(Paths().CamListFile);
    QFile::remove(Paths().CabinetFile);
    current_.Clear();
    writeSource({Camera(1, 0, QStringLiteral("http://127.0.0.1/a.jpg"))}, "Home\r\n");
    EXPECT_EQ(import().imported, 1);
    EXPECT_EQ(shown(),
              (std::map<std::int32_t, QString>{{0, QStringLiteral("Imported/Home|http://127.0.0.1/a.jpg|Cam 1")}}));
}

TEST_F(CameraImportTest, RefusalsWriteNothing) {
    struct Case {
        const char* what;
        bool list;
        bool cabinets;
        QString folder;
        ImportStatus status;
        QString text;
    };
    const QString own = dir_.path() + QStringLiteral("/own");
    QFile::link(own, dir_.path() + QStringLiteral("/link"));
    const std::vector<Case> cases = {
        {"no camera list", false, true, source_, ImportStatus::MissingCameraList,
         QStringLiteral("Can't find file \"%1/zcamsl.dat\". Import canceled.").arg(source_)},
        {"no cabinet file", true, false, source_, ImportStatus::MissingCabinetFile,
         QStringLiteral("Can't find file \"%1/zcamkl.dat\". Import canceled.").arg(source_)},
        {"the own folder", true, true, own, ImportStatus::SameFolder,
         QStringLiteral("Folder to import from is the same as folder to import to. Import canceled.")},
        {"the own folder by another name", true, true, dir_.path() + QStringLiteral("/link/../own/"),
         ImportStatus::SameFolder,
         QStringLiteral("Folder to import from is the same as folder to import to. Import canceled.")},
    };
    const QByteArray listBefore = ReadFile(Paths().CamListFile);
    const QByteArray cabinetsBefore = ReadFile(Paths().CabinetFile);
    for (const Case& c : cases) {
        QFile::remove(source_ + QStringLiteral("/zcamsl.dat"));
        QFile::remove(source_ + QStringLiteral("/zcamkl.dat"));
        if (c.list) {
            WriteFile(source_ + QStringLiteral("/zcamsl.dat"), Bytes({Camera(1, 0, QStringLiteral("x"))}));
        }
        if (c.cabinets) {
            WriteFile(source_ + QStringLiteral("/zcamkl.dat"), "Home\r\n");
        }
        ImportRequest request;
        request.folder = c.folder;
        request.cabinetName = QStringLiteral("Imported");
        const ImportResult result = ImportCameraSet(request, current_, Paths().CabinetFile, list_);
        EXPECT_EQ(result.status, c.status) << c.what;
        const auto box = ImportReport(result, nullptr);
        EXPECT_EQ(box.text, c.text) << c.what;
        EXPECT_EQ(box.caption, QStringLiteral("Error Importing")) << c.what;
        EXPECT_EQ(box.icon, platform::MsgIcon::Error) << c.what;
        EXPECT_EQ(ReadFile(Paths().CamListFile), listBefore) << c.what;
        EXPECT_EQ(ReadFile(Paths().CabinetFile), cabinetsBefore) << c.what;
    }
}

TEST_F(CameraImportTest, DamagedSourceImportsWhatIsWholeAndReportsTheRest) {
    CameraRecord overwritten = Camera(3, 0, QStringLiteral("http://127.0.0.1/bad.jpg"));
    QByteArray damaged = Bytes({overwritten});
    damaged[static_cast<qsizetype>(camera_offset::Desc)] = char(200); // a length its field cannot hold
    writeSource({Camera(1, 0, QStringLiteral("http://127.0.0.1/a.jpg"))},
                "Home\r\n\tGarden\r\n\t\t\t\tLost\r\nAlso lost\r\n",
                damaged + Bytes({Camera(4, 3, QStringLiteral("http://127.0.0.1/b.jpg"))}) + QByteArray(100, 'x'));
    const QByteArray ownBefore = ReadFile(Paths().CamListFile);

    const ImportResult result = import();

    EXPECT_EQ(result.status, ImportStatus::Imported);
    EXPECT_EQ(result.total, 3);
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(result.damaged, 1);
    EXPECT_EQ(result.tailBytes, 100);
    EXPECT_EQ(result.rehomed, 1);
    EXPECT_TRUE(result.cabinetsCut);
    EXPECT_EQ(ReadFile(Paths().CabinetFile), "General\r\nWeather\r\nImported\r\n\tHome\r\n\t\tGarden\r\n");
    EXPECT_TRUE(ReadFile(Paths().CamListFile).startsWith(ownBefore));
    const std::map<std::int32_t, QString> expected = {
        {0, QStringLiteral("Imported/Home|http://127.0.0.1/a.jpg|Cam 1")},
        {1, QStringLiteral("Imported|http://127.0.0.1/b.jpg|Cam 4")}, // its cabinet was not imported
        {5, QStringLiteral("General|http://127.0.0.1/own.jpg|Cam 5")},
        {6, QStringLiteral("Weather|http://127.0.0.1/rain.jpg|Cam 6")},
    };
    EXPECT_EQ(shown(), expected);

    const auto box = ImportReport(result, nullptr);
    EXPECT_EQ(box.icon, platform::MsgIcon::Warning);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Imported 2 of 3 cameras."))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("1 damaged camera record(s)")));
    EXPECT_TRUE(box.text.contains(QStringLiteral("The last 100 bytes")));
    EXPECT_TRUE(box.text.contains(QStringLiteral("Invalid level (4) for item \"Lost\"")));
    EXPECT_TRUE(box.text.contains(QStringLiteral("put into \"Imported\"")));
}

TEST_F(CameraImportTest, UnreadableFilesStopBeforeAnyWrite) {
    writeSource({Camera(1, 0, QStringLiteral("http://127.0.0.1/a.jpg"))}, "Home\r\n");
    const QByteArray cabinetsBefore = ReadFile(Paths().CabinetFile);
    // The own list cannot be read: a new one without its cameras would lose them.
    const QString ownList = Paths().CamListFile;
    const QByteArray listBefore = ReadFile(ownList);
    ASSERT_TRUE(QFile::rename(ownList, ownList + QStringLiteral(".kept")));
    ASSERT_TRUE(QDir().mkdir(ownList));
    ImportResult result = import();
    EXPECT_EQ(result.status, ImportStatus::SourceUnreadable);
    EXPECT_EQ(result.path, ownList);
    EXPECT_EQ(ReadFile(Paths().CabinetFile), cabinetsBefore);
    ASSERT_TRUE(QDir().rmdir(ownList));
    ASSERT_TRUE(QFile::rename(ownList + QStringLiteral(".kept"), ownList));

    // A source that went away and left something unreadable behind.
    QFile::remove(source_ + QStringLiteral("/zcamsl.dat"));
    ASSERT_TRUE(QDir().mkdir(source_ + QStringLiteral("/zcamsl.dat")));
    result = import();
    EXPECT_EQ(result.status, ImportStatus::SourceUnreadable);
    const auto box = ImportReport(result, nullptr);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Can't read file \"%1/zcamsl.dat\"").arg(source_)));
    EXPECT_EQ(ReadFile(ownList), listBefore);
    EXPECT_EQ(ReadFile(Paths().CabinetFile), cabinetsBefore);
    EXPECT_FALSE(QFileInfo::exists(Paths().CamTempFile));

    // A FIFO with no writer in place of the source's cabinet file: refused at once.
    ASSERT_TRUE(QDir().rmdir(source_ + QStringLiteral("/zcamsl.dat")));
    writeSource({Camera(1, 0, QStringLiteral("http://127.0.0.1/a.jpg"))}, "Home\r\n");
    QFile::remove(source_ + QStringLiteral("/zcamkl.dat"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(source_ + QStringLiteral("/zcamkl.dat")).constData(), 0600), 0);
    result = import();
    EXPECT_EQ(result.status, ImportStatus::SourceUnreadable);
    EXPECT_EQ(result.path, source_ + QStringLiteral("/zcamkl.dat"));
    EXPECT_EQ(ReadFile(ownList), listBefore);
}

// A full disk part-way, made by a file size limit: writes past it fail with EFBIG.
TEST_F(CameraImportTest, WriteFailurePartWayLeavesBothFilesAsTheyWere) {
    struct Case {
        const char* what;
        int cameras;
        int cabinetLines;
        rlim_t limit;
        QString failedFile;
    };
    const std::vector<Case> cases = {
        // The new list outgrows the limit; the cabinet file would fit.
        {"camera list", 40, 1, 20 * 976, Paths().CamListFile},
        // The list fits; the cabinet file does not.
        {"cabinet file", 1, 2000, 8 * 976, Paths().CabinetFile},
    };
    std::signal(SIGXFSZ, SIG_IGN);
    for (const Case& c : cases) {
        std::vector<CameraRecord> cameras;
        for (int i = 0; i < c.cameras; ++i) {
            cameras.push_back(Camera(i, 0, QStringLiteral("http://127.0.0.1/%1.jpg").arg(i)));
        }
        QByteArray cabinets;
        for (int i = 0; i < c.cabinetLines; ++i) {
            cabinets += "Cabinet " + QByteArray::number(i) + "\r\n";
        }
        writeSource(cameras, cabinets);
        next_ = 100;
        const QByteArray listBefore = ReadFile(Paths().CamListFile);
        const QByteArray cabinetsBefore = ReadFile(Paths().CabinetFile);

        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = c.limit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const ImportResult result = import();
        ::setrlimit(RLIMIT_FSIZE, &old);

        EXPECT_EQ(result.status, ImportStatus::WriteFailed) << c.what;
        EXPECT_EQ(result.path, c.failedFile) << c.what;
        EXPECT_EQ(ReadFile(Paths().CamListFile), listBefore) << c.what;
        EXPECT_EQ(ReadFile(Paths().CabinetFile), cabinetsBefore) << c.what;
        EXPECT_FALSE(QFileInfo::exists(Paths().CamTempFile)) << c.what;
        EXPECT_EQ(QDir(QFileInfo(Paths().CabinetFile).absolutePath()).entryList(QDir::Files).size(), 2) << c.what;
        const auto box = ImportReport(result, nullptr);
        EXPECT_TRUE(box.text.contains(QStringLiteral("no camera or cabinet was changed"))) << c.what;
    }
    std::signal(SIGXFSZ, SIG_DFL);
}

TEST(ImportProposals, CabinetNameAndFolderText) {
    DateTime day = 0;
    ASSERT_TRUE(TryEncodeDateTime(CivilTime{2026, 12, 22, 15, 4, 5}, day));
    EXPECT_EQ(ProposedImportCabinetName(day), QStringLiteral("Imports 12/22/26"));
    ASSERT_TRUE(TryEncodeDateTime(CivilTime{2001, 3, 5, 0, 0, 0}, day));
    EXPECT_EQ(ProposedImportCabinetName(day), QStringLiteral("Imports 3/5/01"));
    EXPECT_EQ(WithFolderSeparator(QStringLiteral("/a/b")), QStringLiteral("/a/b/"));
    EXPECT_EQ(WithFolderSeparator(QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
    EXPECT_EQ(WithFolderSeparator(QString()), QString());
}

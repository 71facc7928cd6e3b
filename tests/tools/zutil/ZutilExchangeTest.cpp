// zutil export and import: CSV and JSON bring back every byte of every field, and bad input is
// refused with its line and nothing written.
#include "tests/tools/zutil/ZutilFixture.h"
#include "tools/zutil/Exchange.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::test;

namespace {

struct Format {
    const char* option;
    const char* file;
};

class RoundTrip : public ::testing::TestWithParam<Format> {};

TEST_P(RoundTrip, EveryFieldAtItsFullLengthComesBackByteForByte) {
    TempDir source, target;
    const zutil::Catalogue catalogue = FullCatalogue();
    WriteDataFiles(source.path(), catalogue);
    const QString exported = source.file(QLatin1String(GetParam().file));

    const ToolRun out = RunZutil(
        {QStringLiteral("export"), QStringLiteral("--dir"), source.path(), QLatin1String(GetParam().option), exported});
    ASSERT_EQ(out.exitCode, 0) << out.err.toStdString();
    // Passwords are in the export: it is the user's alone.
    EXPECT_EQ(QFileInfo(exported).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());

    const ToolRun in = RunZutil({QStringLiteral("import"), exported, QStringLiteral("--to"), target.path()});
    ASSERT_EQ(in.exitCode, 0) << in.err.toStdString();
    EXPECT_EQ(ReadFileBytes(target.file(QStringLiteral("zcamsl.dat"))),
              ReadFileBytes(source.file(QStringLiteral("zcamsl.dat"))));
    EXPECT_EQ(ReadFileBytes(target.file(QStringLiteral("zcamkl.dat"))),
              ReadFileBytes(source.file(QStringLiteral("zcamkl.dat"))));
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         ::testing::Values(Format{"--csv", "cameras.csv"}, Format{"--json", "cameras.json"}),
                         [](const ::testing::TestParamInfo<Format>& info) {
                             return std::string(info.param.option + 2);
                         });

TEST(Escape, TextAndBytesKeepTheirFormsApart) {
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain", QStringLiteral("plain")},
        {"C:\\Pictures\\", QStringLiteral("C:\\Pictures\\")}, // inner backslashes stay plain
        {"\\\\server", QStringLiteral("\\\\\\server")},       // a leading one is doubled
        {"\\x41", QStringLiteral("\\\\x41")},                 // text that looks like the bytes form
        {"caf\xe9", QStringLiteral("\\x636166e9")},           // not UTF-8
        {"caf\xc3\xa9", QStringLiteral("café")},
        {"", QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zutil::EscapeText(c.bytes), c.text) << c.bytes.toStdString();
        QByteArray back;
        ASSERT_TRUE(zutil::UnescapeText(c.text, back)) << c.text.toStdString();
        EXPECT_EQ(back, c.bytes);
    }
    QByteArray ignored;
    for (const QString& bad : {QStringLiteral("\\x4"), QStringLiteral("\\xzz"), QStringLiteral("\\y")}) {
        EXPECT_FALSE(zutil::UnescapeText(bad, ignored)) << bad.toStdString();
    }
}

QByteArray CsvWithCamera(const QByteArray& cells) {
    zutil::Catalogue one;
    one.cabinets = {{0, QStringLiteral("A")}};
    QByteArray csv = zutil::ExportCsv(one);
    return csv + cells + "\r\n";
}

// A camera row with every column in order; `change` replaces one column's value.
QByteArray CameraRow(int column, const QByteArray& value) {
    QList<QByteArray> cells = {"camera", "",  "A",   "Name", "http://h.invalid/p.jpg",
                               "",       "",  "",    "",     "",
                               "60",     "0", "5",   "1",    "1",
                               "0",      "0", "328", "316",  "0",
                               "1",      "0", "1",   "1",    "0",
                               "1"};
    cells[column] = value;
    return cells.join(',');
}

TEST(Import, RefusesBadInputNamingItsLine) {
    const struct {
        const char* what;
        QByteArray csv;
        const char* message;
    } cases[] = {
        {"name longer than its field", CsvWithCamera(CameraRow(3, QByteArray(41, 'n'))), "Desc is 41 bytes"},
        {"malformed bytes form", CsvWithCamera(CameraRow(4, "\\x4")), "URL: malformed"},
        {"number out of range", CsvWithCamera(CameraRow(10, "2147483648")), "Interval"},
        {"flag beyond a byte", CsvWithCamera(CameraRow(14, "256")), "ASave"},
        {"not a number", CsvWithCamera(CameraRow(12, "five")), "CamID"},
        {"unknown kind", CsvWithCamera(CameraRow(0, "lens")), "Kind"},
        {"same CamID twice", CsvWithCamera(CameraRow(12, "9") + "\r\n" + CameraRow(12, "9")), "CamID 9"},
        {"unknown column", QByteArray("Kind,Level,Cabinet,Lens\r\n"), "unknown column"},
        {"missing column", QByteArray("Kind,Level,Cabinet\r\n"), "is missing"},
        {"quote left open", CsvWithCamera("camera,\"open"), "not closed"},
        {"not UTF-8", QByteArray("Kind\xff\r\n"), "not UTF-8"},
        {"CamID past the identifiers", CsvWithCamera(CameraRow(12, "32000")),
         "line 3: CamID: \"32000\" is not a whole number in 0..31999"},
        {"negative CamID", CsvWithCamera(CameraRow(12, "-1")), "line 3: CamID"},
        {"NUL in a text", CsvWithCamera(CameraRow(3, QByteArray("a\0b", 3))), "line 3: Desc holds a NUL byte"},
        {"NUL in the bytes form", CsvWithCamera(CameraRow(4, "\\x6100")), "line 3: URL holds a NUL byte"},
        {"cabinet level too deep", CsvWithCamera("cabinet,256,Deep"), "line 3: Level \"256\" is not a level 0..255"},
        {"cabinet level past int", CsvWithCamera("cabinet,2147483648,Deep"), "line 3: Level"},
        {"NUL in a cabinet name", CsvWithCamera(QByteArray("cabinet,1,a\0b", 14)), "line 3: cabinet name holds a NUL"},
    };
    for (const auto& c : cases) {
        zutil::Catalogue out;
        QString error;
        EXPECT_FALSE(zutil::ImportCsv(c.csv, out, error)) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << c.what << ": " << error.toStdString();
    }
}

TEST(Import, TheRowsLineNumberCountsLineBreaksInsideQuotedValues) {
    QByteArray csv = CsvWithCamera(CameraRow(8, "\"two\r\nlines\""));
    csv += CameraRow(12, "five") + "\r\n";
    zutil::Catalogue out;
    QString error;
    ASSERT_FALSE(zutil::ImportCsv(csv, out, error));
    EXPECT_TRUE(error.startsWith(QLatin1String("line 5:"))) << error.toStdString();
}

// The JSON of one sound camera with one member replaced ("Name":value).
QByteArray JsonWithCamera(const QByteArray& member) {
    zutil::Catalogue one;
    one.cabinets = {{0, QStringLiteral("A")}};
    zutil::Catalogue full = FullCatalogue();
    one.cameras = {full.cameras[1]};
    QJsonDocument doc = QJsonDocument::fromJson(zutil::ExportJson(one));
    QJsonObject root = doc.object();
    QJsonArray cameras = root.value(QStringLiteral("cameras")).toArray();
    QJsonObject camera = cameras[0].toObject();
    const QJsonObject change = QJsonDocument::fromJson("{" + member + "}").object();
    for (auto it = change.begin(); it != change.end(); ++it) {
        camera.insert(it.key(), it.value());
    }
    cameras[0] = camera;
    root.insert(QStringLiteral("cameras"), cameras);
    return QJsonDocument(root).toJson();
}

TEST(Import, JsonRefusesWhatDoesNotFit) {
    const struct {
        const char* what;
        QByteArray json;
        const char* message;
    } cases[] = {
        {"not JSON", "{", "not JSON"},
        {"another format", R"({"format":"other"})", "format"},
        {"text missing", R"({"format":"vexaview-catalogue","cameras":[{"Desc":"a"}]})", "\"URL\" is missing"},
        {"fraction", R"({"format":"vexaview-catalogue","cabinets":[{"level":0.5,"name":"a"}]})", "level"},
        {"level too deep", R"({"format":"vexaview-catalogue","cabinets":[{"level":256,"name":"a"}]})",
         "cabinet 1: \"level\""},
        {"NUL in a cabinet name", R"({"format":"vexaview-catalogue","cabinets":[{"level":0,"name":"a\u0000"}]})",
         "cabinet 1: cabinet name holds a NUL"},
        {"CamID past the identifiers", JsonWithCamera("\"CamID\":32000"), "camera 1: \"CamID\""},
        {"NUL in a text", JsonWithCamera("\"Desc\":\"a\\u0000\""), "camera 1: Desc holds a NUL byte"},
    };
    for (const auto& c : cases) {
        zutil::Catalogue out;
        QString error;
        EXPECT_FALSE(zutil::ImportJson(c.json, out, error)) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << c.what << ": " << error.toStdString();
    }
}

TEST(Import, CountsNoCameraSetCanHoldAreRefusedAtTheirLineBeforeTheRestIsRead) {
    struct Case {
        const char* what;
        QByteArray rows;
        const char* message;
    };
    QByteArray cameras;
    for (int id = 0; id < 32001; ++id) {
        cameras += CameraRow(12, QByteArray::number(id % 32000)) + "\r\n";
    }
    QByteArray cabinets;
    for (int n = 0; n < zutil::kMaxCabinets; ++n) {
        cabinets += "cabinet,0,C\r\n";
    }
    const std::vector<Case> cases = {
        {"one camera more than there are identifiers", cameras, "line 32004: more than 32000 cameras"},
        {"one cabinet more than the limit", cabinets + "cabinet,0,C\r\n", "line 100003: more than 100000 cabinets"},
    };
    for (const Case& c : cases) {
        // A quote left open after the row that is too many: the parse never gets there.
        const QByteArray csv = CsvWithCamera(QByteArray()) + c.rows + "camera,\"open";
        zutil::Catalogue out;
        QString error;
        EXPECT_FALSE(zutil::ImportCsv(csv, out, error)) << c.what;
        EXPECT_TRUE(error.startsWith(QLatin1String(c.message))) << c.what << ": " << error.toStdString();
    }

    QJsonArray many;
    const QJsonObject camera = QJsonDocument::fromJson(JsonWithCamera("\"CamID\":5"))
                                   .object()[QStringLiteral("cameras")]
                                   .toArray()[0]
                                   .toObject();
    for (int n = 0; n < 32001; ++n) {
        many.append(camera);
    }
    QJsonObject root{{QStringLiteral("format"), QStringLiteral("vexaview-catalogue")},
                     {QStringLiteral("cameras"), many}};
    zutil::Catalogue out;
    QString error;
    EXPECT_FALSE(zutil::ImportJson(QJsonDocument(root).toJson(), out, error));
    EXPECT_TRUE(error.startsWith(QLatin1String("camera 32001: more than 32000 cameras"))) << error.toStdString();
}

TEST(Import, CabinetNamesTakeTheCabinetNameRule) {
    const QByteArray csv = CsvWithCamera("cabinet,1,\"  Leading\"\r\ncabinet,1,\"Two\r\nlines\"");
    zutil::Catalogue out;
    QString error;
    ASSERT_TRUE(zutil::ImportCsv(csv, out, error)) << error.toStdString();
    ASSERT_EQ(out.cabinets.size(), 3u);
    EXPECT_EQ(out.cabinets[1].name, QStringLiteral("Leading"));
    EXPECT_EQ(out.cabinets[2].name, QStringLiteral("Two  lines"));
    EXPECT_EQ(zutil::SplitCabinetText(zutil::CabinetText(out.cabinets)).size(), 3u) << "one line per cabinet";
}

TEST(Import, ABadFileWritesNothing) {
    TempDir dir;
    WriteFileBytes(dir.file(QStringLiteral("bad.csv")), CsvWithCamera(CameraRow(3, QByteArray(41, 'n'))));
    const ToolRun run = RunZutil({QStringLiteral("import"), dir.file(QStringLiteral("bad.csv")), QStringLiteral("--to"),
                                  dir.file(QStringLiteral("out"))});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("line 3")) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("out/zcamsl.dat"))));
}

TEST(Export, NeverReplacesAFileWithoutKeepingIt) {
    TempDir dir;
    WriteDataFiles(dir.path(), FullCatalogue());
    const QString target = dir.file(QStringLiteral("mine.json"));
    WriteFileBytes(target, "precious");
    const QStringList args = {QStringLiteral("export"), QStringLiteral("--dir"), dir.path(), QStringLiteral("--json"),
                              target};
    const ToolRun refused = RunZutil(args);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(target), QByteArray("precious"));

    const ToolRun replaced = RunZutil(args + QStringList{QStringLiteral("--replace")});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_EQ(ReadFileBytes(target + QStringLiteral(".bak")), QByteArray("precious"));
    EXPECT_TRUE(ReadFileBytes(target).contains("vexaview-catalogue"));
}

} // namespace

#include "viewer/imaging/PictureName.h"
#include "tests/support/TestEnvironment.h"
#include "viewer/util/DateTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vexa;

namespace {

platform::DateTime At(int y, int mo, int d, int h, int mi, int s, double extraSeconds = 0) {
    platform::DateTime t = 0;
    EXPECT_TRUE(TryEncodeDateTime({y, mo, d, h, mi, s}, t));
    return t + extraSeconds / kSecondsPerDay;
}

void Touch(const QString& name) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

PictureNameFields Harbour(const QString& dir, bool date, bool time, bool number) {
    PictureNameFields f;
    f.SaveDir = dir + QLatin1Char('/');
    f.SaveName = QStringLiteral("Harbour");
    f.SaveDate = date;
    f.SaveTime = time;
    f.IncludeNum = number;
    f.SaveFileDigits = 5;
    f.SaveNum = 7;
    return f;
}

} // namespace

TEST(MakePictureName, SampleTable) {
    const platform::DateTime t = At(2001, 3, 9, 14, 5, 7);
    struct Row {
        const char* options;
        bool date, time, number;
        const char* existing; // a file already there, or nullptr
        const char* expected;
        int nextNumber;
    } const rows[] = {
        {"date, time, number", true, true, true, nullptr, "Harbour01_03_09 14-05-07 00007.jpg", 8},
        {"number", false, false, true, nullptr, "Harbour00007.jpg", 8},
        {"date", true, false, false, nullptr, "Harbour01_03_09 .jpg", 7},
        {"none", false, false, false, nullptr, "Harbour.jpg", 7},
        {"none, first exists", false, false, false, "Harbour.jpg", "Harbour(001).jpg", 7},
        {"all, first exists", true, true, true, "Harbour01_03_09 14-05-07 00007.jpg",
         "Harbour01_03_09 14-05-07 00007(001).jpg", 8},
    };
    for (const Row& row : rows) {
        test::TempDir dir;
        if (row.existing) {
            Touch(dir.file(QString::fromUtf8(row.existing)));
        }
        PictureNameFields fields = Harbour(dir.path(), row.date, row.time, row.number);
        EXPECT_EQ(MakePictureName(fields, t), dir.file(QString::fromUtf8(row.expected))) << row.options;
        EXPECT_EQ(fields.SaveNum, row.nextNumber) << row.options;
    }
}

TEST(MakePictureName, SuffixesCountUpWhileNamesAreTaken) {
    test::TempDir dir;
    PictureNameFields fields = Harbour(dir.path(), false, false, false);
    const char* expected[] = {"Harbour.jpg", "Harbour(001).jpg", "Harbour(002).jpg", "Harbour(003).jpg"};
    for (const char* name : expected) {
        const QString made = MakePictureName(fields, At(2001, 3, 9, 14, 5, 7));
        EXPECT_EQ(made, dir.file(QString::fromUtf8(name)));
        Touch(made);
    }
}

TEST(MakePictureName, TwoPicturesInOneSecondWithoutNumber) {
    test::TempDir dir;
    PictureNameFields fields = Harbour(dir.path(), true, true, false);
    const QString first = MakePictureName(fields, At(2001, 3, 9, 14, 5, 7, 0.1));
    Touch(first);
    const QString second = MakePictureName(fields, At(2001, 3, 9, 14, 5, 7, 0.9));
    EXPECT_TRUE(first.endsWith(QStringLiteral(" 14-05-07 .jpg"))) << first.toStdString();
    EXPECT_TRUE(second.endsWith(QStringLiteral(" 14-05-07 (001).jpg"))) << second.toStdString();
}

TEST(MakePictureName, WideNumbersAreWrittenInFullAndTheCounterWraps) {
    test::TempDir dir;
    PictureNameFields fields = Harbour(dir.path(), false, false, true);
    fields.SaveFileDigits = 3;
    fields.SaveNum = 1234;
    EXPECT_EQ(MakePictureName(fields, 1.0), dir.file(QStringLiteral("Harbour1234.jpg")));
    fields.SaveNum = 70000;
    EXPECT_EQ(MakePictureName(fields, 1.0), dir.file(QStringLiteral("Harbour70000.jpg")));
    fields.SaveNum = 2147483647;
    EXPECT_EQ(MakePictureName(fields, 1.0), dir.file(QStringLiteral("Harbour2147483647.jpg")));
    EXPECT_EQ(fields.SaveNum, -2147483647 - 1);
}

TEST(MakePictureName, CreatesMissingFoldersSeveralLevelsDeep) {
    test::TempDir dir;
    PictureNameFields fields = Harbour(dir.path() + QStringLiteral("/a/b/c"), false, false, true);
    const QString name = MakePictureName(fields, 1.0);
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("a/b/c"))).isDir());
    EXPECT_EQ(name, dir.file(QStringLiteral("a/b/c/Harbour00007.jpg")));
}

TEST(OptionsSampleName, BuildsPictureInTheDefaultFolder) {
    const platform::DateTime now = At(2001, 3, 9, 14, 5, 7);
    EXPECT_EQ(OptionsSampleName(QStringLiteral("/home/u/Pictures/"), true, true, true, 5, now),
              QStringLiteral("/home/u/Pictures/picture01_03_09 14-05-07 00012.jpg"));
    EXPECT_EQ(OptionsSampleName(QStringLiteral("/home/u/Pictures"), false, false, true, 1, now),
              QStringLiteral("/home/u/Pictures/picture12.jpg"));
    EXPECT_EQ(OptionsSampleName(QString(), false, true, false, 3, now), QStringLiteral("/picture14-05-07 .jpg"));
}

TEST(CameraSampleName, AlwaysShowsTheNumberAndNeverADate) {
    EXPECT_EQ(CameraSampleName(QStringLiteral("/p/"), QStringLiteral("Harbour"), 7, 5),
              QStringLiteral("/p/Harbour00007.jpg"));
    EXPECT_EQ(CameraSampleName(QStringLiteral("/p"), QStringLiteral("Harbour"), 70000, 3),
              QStringLiteral("/p/Harbour70000.jpg"));
    EXPECT_EQ(CameraSampleName(QString(), QStringLiteral("cam"), 0, 2), QStringLiteral("/cam00.jpg"));
}

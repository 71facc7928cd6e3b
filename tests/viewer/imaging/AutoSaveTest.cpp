#include "viewer/imaging/AutoSave.h"
#include "tests/support/TestEnvironment.h"
#include "viewer/util/DateTime.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vexa;

namespace {

struct Fixture {
    test::TempDir dir;
    AutoSaveInput input;
    PictureNameFields fields;
    QString lastSaved;

    Fixture() {
        input.AutoSaveChecked = true;
        input.DefSaveDir = dir.path() + QStringLiteral("/default/");
        input.Picture = "jpeg bytes";
        EXPECT_TRUE(TryEncodeDateTime({2001, 3, 9, 14, 5, 7}, input.StartTime));
        fields.SaveDir = dir.path() + QStringLiteral("/pics/");
        fields.SaveName = QStringLiteral("Harbour");
        fields.IncludeNum = true;
        fields.SaveFileDigits = 3;
        fields.SaveNum = 41;
    }
};

QByteArray Read(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(AutoSavePicture, CopiesTheReceivedBytesStampedWithTheFetchStart) {
    Fixture f;
    AutoSavePicture(f.input, f.fields, f.lastSaved);
    EXPECT_EQ(f.lastSaved, f.dir.file(QStringLiteral("pics/Harbour041.jpg")));
    EXPECT_EQ(Read(f.lastSaved), QByteArray("jpeg bytes"));
    EXPECT_EQ(QFileInfo(f.lastSaved).lastModified(), QDateTime(QDate(2001, 3, 9), QTime(14, 5, 6)));
    EXPECT_EQ(f.fields.SaveNum, 42);
}

TEST(AutoSavePicture, NeverOverwritesAnExistingPicture) {
    Fixture f;
    f.fields.IncludeNum = false;
    ASSERT_TRUE(QDir().mkpath(f.dir.file(QStringLiteral("pics"))));
    QFile old(f.dir.file(QStringLiteral("pics/Harbour.jpg")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older picture");
    old.close();
    AutoSavePicture(f.input, f.fields, f.lastSaved);
    EXPECT_EQ(Read(old.fileName()), QByteArray("older picture"));
    EXPECT_EQ(f.lastSaved, f.dir.file(QStringLiteral("pics/Harbour(001).jpg")));
    EXPECT_EQ(Read(f.lastSaved), QByteArray("jpeg bytes"));
}

TEST(AutoSavePicture, MasterSwitchOrUncheckedItemSavesNothingAndOffersTheDefaultName) {
    for (bool master : {true, false}) {
        Fixture f;
        f.input.AutoSaveMaster = master;
        f.input.AutoSaveChecked = master; // checked but overruled, or simply unchecked
        AutoSavePicture(f.input, f.fields, f.lastSaved);
        EXPECT_EQ(f.lastSaved, f.dir.file(QStringLiteral("default/picture.jpg")));
        EXPECT_EQ(f.fields.SaveNum, 41);
        EXPECT_FALSE(QFileInfo::exists(f.dir.file(QStringLiteral("pics"))));
        // A name chosen earlier stays.
        f.lastSaved = QStringLiteral("/chosen.jpg");
        AutoSavePicture(f.input, f.fields, f.lastSaved);
        EXPECT_EQ(f.lastSaved, QStringLiteral("/chosen.jpg"));
    }
}

TEST(AutoSavePicture, UnwritableFolderStillAdvancesNameAndNumber) {
    Fixture f;
    QFile blocker(f.dir.file(QStringLiteral("pics")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    AutoSavePicture(f.input, f.fields, f.lastSaved);
    EXPECT_EQ(f.lastSaved, f.dir.file(QStringLiteral("pics/Harbour041.jpg")));
    EXPECT_EQ(f.fields.SaveNum, 42);
}

/*
 * These tests run the uninstall steps against real folders on disk and then check what is left.
 * Most start from an installation made by the fixture or from a folder laid out by hand, call
 * PerformUninstall or one narrower step, and compare the outcome's lists with the disk, the trash
 * and the registry. Trash, menu folder and registry are shared by the tests, so the two that fill
 * the menu or registry by hand clear the user folders before and after. The working copy tests
 * need only temporary folders: they make the copy, inspect it, then have it removed.
 */
#include "installer/uninstall/UninstallSteps.h"
#include "installer/uninstall/WorkingCopy.h"

#include "platform/DesktopEntry.h"
#include "platform/Registry.h"
#include "platform/Trash.h"
#include "platform/XdgFolders.h"

#include "tests/installer/InstallFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using vexa::test::InstallFixture;
using vexa::test::ReadFile;
using vexa::test::WriteFile;

// Only files and special entries are listed, so a folder moved to the trash would not add to the
// count. The folder name is appended directly, which relies on HomeTrashFolder ending in a slash.
QStringList TrashedNames() {
    return QDir(platform::HomeTrashFolder() + QStringLiteral("files")).entryList(QDir::Files | QDir::System);
}

// The name is joined straight onto kUninstallKey, so that constant has to bring its own trailing
// separator.
bool KeyExists(const QString& name) {
    return platform::RegKeyExists(platform::RegRoot::LocalMachine, installer::kUninstallKey + name);
}

// The parameter is handed on as PerformUninstall's second argument: true moves things to the
// trash, false deletes them for good.
class UninstallTest : public ::testing::TestWithParam<bool> {};

TEST_P(UninstallTest, RemovesTheInstallationToTheTrashOrForGood) {
    const bool toTrash = GetParam();
    InstallFixture fixture;
    const installer::InstallOutcome installed = fixture.install(fixture.target(QStringLiteral("Vexaview22")));
    ASSERT_TRUE(installed.installed);
    // Both folders are left empty on purpose. Empty ones must go with the rest, while a picture
    // inside would keep the installation folder, as the next test shows.
    QDir().mkpath(installed.folder + QStringLiteral("pictures"));
    QDir().mkpath(installed.folder + QStringLiteral("data"));
    // This file does not come from the installer, yet it has to be removed as well. Otherwise the
    // folder would not be empty and could not go.
    WriteFile(installed.folder + QStringLiteral("zcamdl.dat"), "settings the viewer made");

    // The observer may be null; progress is then simply not reported.
    const installer::UninstallOutcome outcome = installer::PerformUninstall(installed.folder, toTrash, nullptr);
    EXPECT_TRUE(outcome.folderRemoved);
    EXPECT_FALSE(QFileInfo::exists(installed.folder));
    // The menu's entries in name order (the uninstall entry first), then the desktop's.
    ASSERT_FALSE(installed.uninstallLauncher.isEmpty());
    EXPECT_EQ(outcome.removedLaunchers, QStringList{installed.uninstallLauncher} + installed.launchers);
    // The outcome's list alone proves little, so each launcher it names is also looked for on
    // disk.
    for (const QString& launcher : outcome.removedLaunchers) {
        EXPECT_FALSE(QFileInfo::exists(launcher));
    }
    EXPECT_EQ(outcome.removedKeys, QStringList{QStringLiteral("Vexaview 2.2")});
    EXPECT_FALSE(KeyExists(QStringLiteral("Vexaview 2.2")));
    // 16 installed files, the settings file, the two launchers and the menu's uninstall entry.
    EXPECT_EQ(TrashedNames().size(), toTrash ? 20 : 0) << qPrintable(TrashedNames().join(QLatin1Char(' ')));
    if (toTrash) {
        // Reading one file back shows that the trash holds the real contents and not just an entry
        // of the right name.
        EXPECT_EQ(ReadFile(platform::HomeTrashFolder() + QStringLiteral("files/zcamsl.dat")),
                  InstallFixture::ContentOf(QStringLiteral("zcamsl.dat")));
    }
}

// Bool() supplies false and true, so the whole test runs once for deleting and once for the trash,
// each time with a new fixture.
INSTANTIATE_TEST_SUITE_P(TrashOrNot, UninstallTest, ::testing::Bool());

// Removal works from a list of known names. A picture and a file with an unlisted name must both
// survive, and because they do, the folder is not empty and stays too.
TEST(UninstallFilesTest, PicturesAndUnknownFilesStayAndSoDoesTheFolder) {
    InstallFixture fixture;
    const installer::InstallOutcome installed = fixture.install(fixture.target(QStringLiteral("Vexaview22")));
    ASSERT_TRUE(installed.installed);
    QDir().mkpath(installed.folder + QStringLiteral("pictures"));
    WriteFile(installed.folder + QStringLiteral("pictures/garden.jpg"), "picture");
    WriteFile(installed.folder + QStringLiteral("zcamtl.dat"), "scratch list");
    const installer::UninstallOutcome outcome = installer::PerformUninstall(installed.folder, false, nullptr);
    EXPECT_FALSE(outcome.folderRemoved);
    EXPECT_EQ(ReadFile(installed.folder + QStringLiteral("pictures/garden.jpg")), QByteArray("picture"));
    EXPECT_EQ(ReadFile(installed.folder + QStringLiteral("zcamtl.dat")), QByteArray("scratch list"));
    // The exact listing matters here: it shows that everything the installer placed is gone and
    // that just these two entries remain.
    EXPECT_EQ(QDir(installed.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("pictures"), QStringLiteral("zcamtl.dat")}));
    // The registry key goes even though the folder stays, so a partly emptied folder is no longer
    // registered as an installation.
    EXPECT_FALSE(KeyExists(QStringLiteral("Vexaview 2.2")));
}

// Names the uninstaller would remove are planted as links to a file and to a folder outside.
// Removing must take away the link itself; following it would destroy the outside contents, which
// are read back after each pass.
TEST(UninstallFilesTest, LinksInsideTheFolderAreRemovedAsLinksAndNeverFollowed) {
    InstallFixture fixture;
    vexa::test::TempDir outside;
    WriteFile(outside.file(QStringLiteral("precious.txt")), "keep");
    QDir().mkpath(outside.file(QStringLiteral("album")));
    WriteFile(outside.file(QStringLiteral("album/a.jpg")), "keep too");
    const QString folder = fixture.target(QStringLiteral("Vexaview22/"));
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("precious.txt")), folder + QStringLiteral("zutil.exe")));
    // A program's name pointing at a folder is the harder case, since code that asks about the
    // link's target would see a directory and might descend into it.
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("album")), folder + QStringLiteral("Vexaview.exe")));
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("album")), folder + QStringLiteral("pictures")));
    // Deleting and trashing are separate ways of removal, so both are tried on the same folder.
    // The pictures link stays behind in each pass, which keeps the folder non-empty and therefore
    // present for the next one.
    for (const bool toTrash : {false, true}) {
        installer::PerformUninstall(folder, toTrash, nullptr);
        EXPECT_FALSE(QFileInfo(folder + QStringLiteral("zutil.exe")).isSymLink());
        EXPECT_FALSE(QFileInfo(folder + QStringLiteral("Vexaview.exe")).isSymLink());
        // isSymLink looks at the entry itself and not at its target, so this confirms that the
        // link is still there. An ordinary pictures folder that is empty would have been removed.
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("pictures")).isSymLink()) << "not a folder of ours";
        EXPECT_EQ(ReadFile(outside.file(QStringLiteral("precious.txt"))), QByteArray("keep"));
        EXPECT_EQ(ReadFile(outside.file(QStringLiteral("album/a.jpg"))), QByteArray("keep too"));
        // The links are put back for the next pass. QFile::link does not overwrite, so these lines
        // would also fail if the old entry were still in place.
        ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("precious.txt")), folder + QStringLiteral("zutil.exe")));
        ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("album")), folder + QStringLiteral("Vexaview.exe")));
    }
}

// A launcher is chosen by the program it starts, not by its file name. The entries differ from a
// match in one respect each: another folder, another letter case, a deeper location or a file that
// is no desktop entry.
TEST(UninstallLaunchersTest, OnlyLaunchersOfThisFoldersViewerAndUninstallerGo) {
    vexa::test::ClearUserFolders();
    vexa::test::TempDir dir;
    // The folder name extends that of the neighbour Vexaview22, as a second installation's would.
    // A comparison that stopped at the common beginning would mix up the two.
    const QString folder = dir.file(QStringLiteral("Vexaview22 2/"));
    const QString menu = platform::ApplicationsFolder();
    QDir().mkpath(menu + QStringLiteral("sub"));
    // Only the program differs between the entries, so nothing else in them can explain why one
    // goes and another stays.
    const auto entry = [](const QString& program) {
        return platform::DesktopEntry{QStringLiteral("x"), QString(), program, QString(), QString()};
    };
    // The user has renamed this launcher, but it still starts this folder's viewer and so must be
    // removed.
    ASSERT_TRUE(platform::WriteDesktopEntry(menu + QStringLiteral("Renamed by me.desktop"),
                                            entry(folder + QStringLiteral("Vexaview.exe"))));
    ASSERT_TRUE(platform::WriteDesktopEntry(menu + QStringLiteral("Uninstall Vexaview 2.2 2.desktop"),
                                            entry(folder + QStringLiteral("UnInstall.exe"))));
    ASSERT_TRUE(platform::WriteDesktopEntry(menu + QStringLiteral("Uninstall Vexaview 2.2.desktop"),
                                            entry(dir.file(QStringLiteral("Vexaview22/UnInstall.exe")))));
    ASSERT_TRUE(platform::WriteDesktopEntry(menu + QStringLiteral("Other copy.desktop"),
                                            entry(dir.file(QStringLiteral("Vexaview22/Vexaview.exe")))));
    // Folder names are case-sensitive here: vexaview22 2 is a different folder from Vexaview22 2,
    // and its launcher stays.
    ASSERT_TRUE(platform::WriteDesktopEntry(menu + QStringLiteral("Case.desktop"),
                                            entry(dir.file(QStringLiteral("vexaview22 2/Vexaview.exe")))));
    // The search does not descend, so a launcher in a subfolder stays although its program
    // matches.
    ASSERT_TRUE(platform::WriteDesktopEntry(menu + QStringLiteral("sub/Deeper.desktop"),
                                            entry(folder + QStringLiteral("Vexaview.exe"))));
    // The text contains a matching Exec line, but without the .desktop ending the file is not
    // treated as a launcher.
    WriteFile(menu + QStringLiteral("Notes.txt"), "Exec=" + QFile::encodeName(folder) + "Vexaview.exe");
    const QStringList removed = installer::RemoveLaunchersIn(
        menu, {folder + QStringLiteral("Vexaview.exe"), folder + QStringLiteral("UnInstall.exe")}, false);
    // QStringList compares in order, so the removed launchers must also be reported sorted by
    // name.
    EXPECT_EQ(removed, (QStringList{menu + QStringLiteral("Renamed by me.desktop"),
                                    menu + QStringLiteral("Uninstall Vexaview 2.2 2.desktop")}));
    EXPECT_EQ(QDir(menu).entryList(QDir::Files),
              (QStringList{QStringLiteral("Case.desktop"), QStringLiteral("Notes.txt"),
                           QStringLiteral("Other copy.desktop"), QStringLiteral("Uninstall Vexaview 2.2.desktop")}));
    EXPECT_TRUE(QFileInfo::exists(menu + QStringLiteral("sub/Deeper.desktop")));
    vexa::test::ClearUserFolders();
}

TEST(UninstallEntriesTest, EveryEntryOfThisFolderGoesQuotedOrNotAndOthersStay) {
    vexa::test::ClearUserFolders();
    vexa::test::TempDir dir;
    const QString folder = dir.file(QStringLiteral("Vexaview22/"));
    QDir().mkpath(folder);
    // The commands cover a quoted path, an unquoted one with the program name in capitals, a
    // folder whose name merely begins the same way, and an unrelated program. The first two belong
    // to this folder and must go.
    const struct {
        const char* key;
        QString command;
    } entries[] = {{"Vexaview 2.2", QLatin1Char('"') + folder + QStringLiteral("UnInstall.exe\"")},
                   {"Vexaview 2.2 2", folder + QStringLiteral("UNINSTALL.EXE")},
                   {"Vexaview 2.2 3", QLatin1Char('"') + dir.file(QStringLiteral("Vexaview22 2/UnInstall.exe\""))},
                   {"Other", QStringLiteral("/usr/bin/other-uninstall")}};
    for (const auto& entry : entries) {
        ASSERT_TRUE(platform::RegWriteString(platform::RegRoot::LocalMachine,
                                             installer::kUninstallKey + QString::fromLatin1(entry.key),
                                             QStringLiteral("UninstallString"), entry.command));
    }
    // The folder holds no installed files at all, so the registry entries are cleaned up
    // independently of whether any file was found.
    const installer::UninstallOutcome outcome = installer::PerformUninstall(folder, false, nullptr);
    EXPECT_EQ(outcome.removedKeys, (QStringList{QStringLiteral("Vexaview 2.2"), QStringLiteral("Vexaview 2.2 2")}));
    EXPECT_EQ(platform::RegSubkeyNames(platform::RegRoot::LocalMachine, installer::kUninstallKey),
              (QStringList{QStringLiteral("Other"), QStringLiteral("Vexaview 2.2 3")}));
    vexa::test::ClearUserFolders();
}

// Records what PerformUninstall reports, keeping the positions in the order they arrive so that
// the test can check their sequence afterwards.
class CountingObserver : public installer::UninstallObserver {
public:
    void started(int max, const QString& step) override {
        this->max = max;
        this->step = step;
    }
    void progressed(int pos) override { positions << pos; }
    int max = 0;
    QString step;
    QList<int> positions;
};

// The bar's range is one step per entry of RemoveFiles plus four. Positions must start at 1, never
// fall and finish exactly at the maximum; is_sorted also accepts a position reported twice.
TEST(UninstallProgressTest, CountsTheListAndFourMoreStepsAndEndsFull) {
    InstallFixture fixture;
    const installer::InstallOutcome installed = fixture.install(fixture.target(QStringLiteral("Vexaview22")));
    ASSERT_TRUE(installed.installed);
    CountingObserver observer;
    installer::PerformUninstall(installed.folder, false, &observer);
    EXPECT_EQ(observer.step, QStringLiteral("Removing files"));
    EXPECT_EQ(observer.max, static_cast<int>(installer::RemoveFiles().size()) + 4);
    ASSERT_FALSE(observer.positions.isEmpty());
    EXPECT_EQ(observer.positions.first(), 1);
    EXPECT_EQ(observer.positions.last(), observer.max);
    EXPECT_TRUE(std::is_sorted(observer.positions.begin(), observer.positions.end()));
}

// An empty folder is the expected answer for an argument that must be refused.
struct ArgumentCase {
    const char* argument;
    const char* folder;
};

class FolderArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(FolderArgumentTest, OnlyAnAbsoluteFolderBelowTheRootIsTaken) {
    EXPECT_EQ(installer::InstallFolderFromArgument(QString::fromUtf8(GetParam().argument)),
              QString::fromUtf8(GetParam().folder));
}

// An accepted folder comes back with exactly one trailing slash, added if absent: /opt/v/ is
// unchanged, while the path ending in "Vexaview22 2" gains one and keeps its space. Empty and
// relative arguments are refused, and so is the root, also when written as two slashes.
INSTANTIATE_TEST_SUITE_P(
    Arguments, FolderArgumentTest,
    ::testing::Values(ArgumentCase{"/home/u/.local/opt/Vexaview22 2", "/home/u/.local/opt/Vexaview22 2/"},
                      ArgumentCase{"/opt/v/", "/opt/v/"}, ArgumentCase{"", ""}, ArgumentCase{"relative/v", ""},
                      ArgumentCase{"/", ""}, ArgumentCase{"//", ""}));

TEST(WorkingCopyTest, CopiesTheProgramIntoTheTemporaryFolderReplacingAnEarlierCopy) {
    vexa::test::TempDir temp;
    vexa::test::TempDir program;
    WriteFile(program.file(QStringLiteral("UnInstall.exe")), "program bytes");
    // With an ordinary file already under the copy's name, the copy must take over that same name
    // and none of the old contents may remain.
    WriteFile(temp.file(QStringLiteral("VexaUnst.exe")), "an earlier copy");
    const QString copy = installer::MakeWorkingCopy(program.file(QStringLiteral("UnInstall.exe")), temp.path());
    EXPECT_EQ(copy, temp.file(QStringLiteral("VexaUnst.exe")));
    EXPECT_EQ(ReadFile(copy), QByteArray("program bytes"));
    // The copy is meant to be started, so its owner needs the execute permission.
    EXPECT_TRUE(QFileInfo(copy).permissions() & QFileDevice::ExeOwner);
    installer::RemoveWorkingCopy(copy);
    EXPECT_FALSE(QFileInfo::exists(copy));
}

// When the usual name is taken by a link, the copy goes into a folder of its own instead. Writing
// through the link would overwrite the file it points to, and starting it would run a foreign
// program.
TEST(WorkingCopyTest, ANameSomebodyPlantedIsNeitherFollowedNorStarted) {
    vexa::test::TempDir temp;
    vexa::test::TempDir program;
    vexa::test::TempDir elsewhere;
    WriteFile(program.file(QStringLiteral("UnInstall.exe")), "program bytes");
    WriteFile(elsewhere.file(QStringLiteral("theirs")), "their program");
    ASSERT_TRUE(QFile::link(elsewhere.file(QStringLiteral("theirs")), temp.file(QStringLiteral("VexaUnst.exe"))));
    const QString copy = installer::MakeWorkingCopy(program.file(QStringLiteral("UnInstall.exe")), temp.path());
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_NE(copy, temp.file(QStringLiteral("VexaUnst.exe")));
    // Only the folder changes; the file name stays the same, and RemoveWorkingCopy is still
    // expected to accept it below.
    EXPECT_TRUE(copy.endsWith(QStringLiteral("/VexaUnst.exe")));
    EXPECT_EQ(ReadFile(copy), QByteArray("program bytes"));
    EXPECT_EQ(ReadFile(elsewhere.file(QStringLiteral("theirs"))), QByteArray("their program"));
    // Taken before the removal, because the folder made for the copy must disappear together with
    // it. The planted link is not the uninstaller's and stays.
    const QString privateFolder = QFileInfo(copy).path();
    installer::RemoveWorkingCopy(copy);
    EXPECT_FALSE(QFileInfo::exists(privateFolder));
    EXPECT_TRUE(QFileInfo(temp.file(QStringLiteral("VexaUnst.exe"))).isSymLink());
}

// RemoveWorkingCopy must refuse a path that is not a working copy. Run from the installed program,
// it would otherwise delete that program.
TEST(WorkingCopyTest, OnlyTheCopyRemovesItself) {
    vexa::test::TempDir dir;
    WriteFile(dir.file(QStringLiteral("UnInstall.exe")), "installed");
    installer::RemoveWorkingCopy(dir.file(QStringLiteral("UnInstall.exe")));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("UnInstall.exe"))));
}

} // namespace

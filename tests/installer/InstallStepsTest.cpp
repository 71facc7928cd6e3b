/*
 * Runs the install steps inside the test process, against temporary source and target folders, and
 * compares the returned outcome with what is really on disk, in the registry and in the menu.
 * Folder texts and the choice of a free default folder come first, then whole installs: successful
 * ones with their launchers and uninstall entry, and refused ones with the problem and detail they
 * report. InstallFixture supplies folders and environment; tests that must look inside a run call
 * PerformInstall themselves, with a RecordingObserver or a replaced free-space function. The
 * user's registry, menu and desktop are shared between tests, so an install test makes its fixture
 * before it touches them.
 */
#include "installer/setup/InstallSteps.h"
#include "installer/setup/DefaultFolder.h"

#include "platform/DesktopEntry.h"
#include "platform/Registry.h"
#include "platform/XdgFolders.h"

#include "tests/installer/InstallFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using installer::InstallFiles;
using installer::ProblemKind;
using vexa::test::InstallFixture;
using vexa::test::ReadFile;
using vexa::test::WriteFile;

// A folder text and the result it must give. The placeholders let the table refer to the home
// folder, which is known only at run time.
struct NormaliseCase {
    const char* text;
    const char* expected; // "@" stands for the current folder, "~" for the home folder
};

class NormaliseFolderTest : public ::testing::TestWithParam<NormaliseCase> {};

// The current folder is passed in as /work/here, so the real working folder has no influence. "@"
// is replaced before "~", so a home path that happens to contain "@" is left as it is.
TEST_P(NormaliseFolderTest, MakesAnAbsoluteFolderWithTrailingSlash) {
    QString expected = QString::fromUtf8(GetParam().expected);
    expected.replace(QLatin1Char('@'), QStringLiteral("/work/here"));
    expected.replace(QLatin1Char('~'), QDir::homePath());
    EXPECT_EQ(installer::NormaliseFolder(QString::fromUtf8(GetParam().text), QStringLiteral("/work/here")), expected);
}

// Relative texts are resolved against the current folder: "../x/./y" climbs from /work/here to
// /work and gives /work/x/y/. In "/opt//a/../Vexaview22 2" the double slash collapses and "a/.."
// cancels out, while the space stays. The root keeps its single slash instead of becoming "//".
INSTANTIATE_TEST_SUITE_P(Texts, NormaliseFolderTest,
                         ::testing::Values(NormaliseCase{"/opt/Vexaview22", "/opt/Vexaview22/"},
                                           NormaliseCase{"/opt/Vexaview22/", "/opt/Vexaview22/"},
                                           NormaliseCase{"", "@/"}, NormaliseCase{"cams", "@/cams/"},
                                           NormaliseCase{"../x/./y", "/work/x/y/"},
                                           NormaliseCase{"/opt//a/../Vexaview22 2", "/opt/Vexaview22 2/"},
                                           NormaliseCase{"~/apps", "~/apps/"}, NormaliseCase{"/", "/"}));

// Takes the same base through three states. The first name has no number, and counting starts at
// 2, so the results run Vexaview22, Vexaview22 2, Vexaview22 3.
TEST(DefaultFolderTest, NumbersTheFolderWhileAnEarlierOneHoldsAListedFile) {
    vexa::test::TempDir programs;
    const QString base = programs.path() + QLatin1Char('/');
    EXPECT_EQ(installer::DefaultFolder(base), base + QStringLiteral("Vexaview22/"));
    QDir(base).mkpath(QStringLiteral("Vexaview22"));
    EXPECT_EQ(installer::DefaultFolder(base), base + QStringLiteral("Vexaview22/")) << "an empty folder is free";
    // One listed file is enough to make the folder count as taken; its content plays no part.
    WriteFile(base + QStringLiteral("Vexaview22/zcamsl.dat"), "old list");
    EXPECT_EQ(installer::DefaultFolder(base), base + QStringLiteral("Vexaview22 2/"));
    // The second folder must exist before a link can be put in it. While it is empty it would
    // still be offered.
    QDir(base).mkpath(QStringLiteral("Vexaview22 2"));
    // A dangling link under a listed name still marks an installation.
    ASSERT_TRUE(QFile::link(base + QStringLiteral("nowhere"), base + QStringLiteral("Vexaview22 2/Vexaview.exe")));
    EXPECT_EQ(installer::DefaultFolder(base), base + QStringLiteral("Vexaview22 3/"));
    // Without an argument the base lies under the home folder. Just the beginning is compared,
    // because the number depends on what that folder already holds.
    EXPECT_TRUE(installer::DefaultFolder().startsWith(QDir::homePath() + QStringLiteral("/.local/opt/Vexaview22")));
}

// Writes the three kinds of callback into one list of texts, so that a single comparison checks
// their values and also their order relative to each other.
class RecordingObserver : public installer::InstallObserver {
public:
    void copyStarted(int max, const QString& step) override {
        events << QStringLiteral("start %1 %2").arg(max).arg(step);
    }
    void progressed(int pos) override { events << QStringLiteral("pos %1").arg(pos); }
    void stepChanged(const QString& step) override { events << QStringLiteral("step ") + step; }
    QStringList events;
};

// Follows one install through everything it leaves behind: files, progress reports, launchers, the
// uninstall launcher and the registry entry.
TEST(InstallTest, FreshInstallCopiesEveryFileAndWritesLaunchersAndTheUninstallEntry) {
    InstallFixture fixture;
    // None of the levels below the target exist yet, so the install has to create the parents too.
    // The missing slash at the end shows that the outcome reports the folder in its normalised
    // form.
    const QString folder = fixture.target(QStringLiteral("new/levels/Vexaview22"));
    RecordingObserver observer;
    const installer::InstallOutcome outcome = installer::PerformInstall(
        {folder, QStringLiteral("Vexaview 2.2"), true, true}, fixture.environment(), &observer);
    ASSERT_TRUE(outcome.installed) << qPrintable(outcome.detail) << qPrintable(outcome.fatalError);
    EXPECT_EQ(outcome.folder, folder + QLatin1Char('/'));
    EXPECT_EQ(outcome.viewerPath, folder + QStringLiteral("/Vexaview.exe"));
    for (const QString& name : installer::CopiedFiles()) {
        EXPECT_EQ(ReadFile(outcome.folder + name), InstallFixture::ContentOf(name)) << qPrintable(name);
    }
    EXPECT_TRUE(QFileInfo(outcome.folder + QStringLiteral("UnInstall.exe")).permissions() & QFileDevice::ExeOwner);
    // The probe file must not be left among the installed files.
    EXPECT_FALSE(QFileInfo::exists(outcome.folder + QString::fromLatin1(installer::kProbeFile)));

    // The maximum is 16 and the positions run from 1 to 16, one for each copied file. The whole
    // list is compared, so a skipped or repeated position fails, and so does a shortcut step
    // reported before the last copy.
    QStringList expected{QStringLiteral("start 16 Copying files")};
    for (int k = 1; k <= 16; ++k) {
        expected << QStringLiteral("pos %1").arg(k);
    }
    expected << QStringLiteral("step Creating shortcuts");
    EXPECT_EQ(observer.events, expected);

    const QString menu = platform::ApplicationsFolder() + QStringLiteral("Vexaview 2.2.desktop");
    const QString desk = platform::DesktopFolder() + QStringLiteral("Vexaview 2.2.desktop");
    // The order matters to the comparison: the menu launcher comes first, then the desktop one.
    EXPECT_EQ(outcome.launchers, (QStringList{menu, desk}));
    EXPECT_EQ(ReadFile(menu), ReadFile(desk));
    const QByteArray entry = ReadFile(menu);
    // The line break in front ties the match to the start of a line, so text in the middle of
    // another value can not satisfy it. This path is expected without quotes; a path with a space
    // gets them, as the test of a second install shows.
    EXPECT_TRUE(entry.contains("\nExec=" + QFile::encodeName(outcome.viewerPath) + "\n")) << entry.constData();
    EXPECT_TRUE(entry.contains("\nIcon=" + QFile::encodeName(outcome.folder) + "vexaview.png\n"));
    EXPECT_TRUE(entry.contains("\nName=Vexaview 2.2\n"));
    // Beside the launcher in the menu only: the entry that starts this folder's uninstaller.
    EXPECT_EQ(outcome.uninstallLauncher,
              platform::ApplicationsFolder() + QStringLiteral("Uninstall Vexaview 2.2.desktop"));
    EXPECT_EQ(platform::ReadDesktopEntryProgram(outcome.uninstallLauncher),
              outcome.folder + QStringLiteral("UnInstall.exe"));
    EXPECT_TRUE(ReadFile(outcome.uninstallLauncher).contains("\nName=Uninstall Vexaview 2.2\n"));
    // Comparing the whole listing proves that the uninstall launcher was not put on the desktop as
    // well.
    EXPECT_EQ(QDir(platform::DesktopFolder()).entryList(QDir::Files),
              QStringList{QStringLiteral("Vexaview 2.2.desktop")});

    const QString key = installer::kUninstallKey + QStringLiteral("Vexaview 2.2");
    EXPECT_EQ(platform::RegReadString(platform::RegRoot::LocalMachine, key, QStringLiteral("DisplayName")),
              QStringLiteral("Vexaview 2.2"));
    // The stored command has quotes around the program's path even though this path contains no
    // space.
    EXPECT_EQ(platform::RegReadString(platform::RegRoot::LocalMachine, key, QStringLiteral("UninstallString")),
              QLatin1Char('"') + outcome.folder + QStringLiteral("UnInstall.exe\""));
}

// The first install takes the plain names, so the second has to find free ones for its registry
// key, its launchers and its uninstall launcher, without changing what belongs to the first.
TEST(InstallTest, SecondInstallIntoAnotherFolderNumbersTheEntryAndTheLaunchers) {
    InstallFixture fixture;
    ASSERT_TRUE(fixture.install(fixture.target(QStringLiteral("Vexaview22"))).installed);
    const installer::InstallOutcome second = fixture.install(fixture.target(QStringLiteral("Vexaview22 2")));
    ASSERT_TRUE(second.installed);
    // Just the key gets the number. The display name below stays "Vexaview 2.2" for both
    // installations.
    EXPECT_EQ(second.uninstallKey, QStringLiteral("Vexaview 2.2 2"));
    EXPECT_EQ(platform::RegReadString(platform::RegRoot::LocalMachine,
                                      installer::kUninstallKey + QStringLiteral("Vexaview 2.2 2"),
                                      QStringLiteral("DisplayName")),
              QStringLiteral("Vexaview 2.2"));
    // The first entry must still name the first folder; if the second install had reused the key,
    // this command would point to the wrong uninstaller.
    EXPECT_EQ(platform::RegReadString(platform::RegRoot::LocalMachine,
                                      installer::kUninstallKey + QStringLiteral("Vexaview 2.2"),
                                      QStringLiteral("UninstallString")),
              QLatin1Char('"') + fixture.target(QStringLiteral("Vexaview22/UnInstall.exe\"")));
    EXPECT_EQ(second.launchers, (QStringList{platform::ApplicationsFolder() + QStringLiteral("Vexaview 2.2 2.desktop"),
                                             platform::DesktopFolder() + QStringLiteral("Vexaview 2.2 2.desktop")}));
    EXPECT_EQ(second.uninstallLauncher,
              platform::ApplicationsFolder() + QStringLiteral("Uninstall Vexaview 2.2 2.desktop"));
    // The folder "Vexaview22 2" contains a space, so here the program path has to be quoted in the
    // Exec line.
    EXPECT_TRUE(
        ReadFile(second.launchers.first()).contains("Exec=\"" + QFile::encodeName(second.folder) + "Vexaview.exe\"\n"));
}

// "Cams" is taken in the menu and "Cams 2" on the desktop, so the first name free in both is "Cams
// 3". The menu counts even though this install asks for a desktop launcher alone.
TEST(InstallTest, LauncherNamesAreMadeUniqueAgainstTheMenuFirstAndThenTheDesktop) {
    InstallFixture fixture;
    QDir().mkpath(platform::ApplicationsFolder());
    QDir().mkpath(platform::DesktopFolder());
    WriteFile(platform::ApplicationsFolder() + QStringLiteral("Cams.desktop"), "someone else's");
    WriteFile(platform::DesktopFolder() + QStringLiteral("Cams 2.desktop"), "someone else's");
    const installer::InstallOutcome outcome =
        fixture.install(fixture.target(QStringLiteral("a")), false, true, QStringLiteral("Cams"));
    ASSERT_TRUE(outcome.installed);
    EXPECT_EQ(outcome.launchers, QStringList{platform::DesktopFolder() + QStringLiteral("Cams 3.desktop")});
    // The number goes into the visible name too, not just into the file name.
    EXPECT_TRUE(ReadFile(outcome.launchers.first()).contains("\nName=Cams 3\n"));
    EXPECT_EQ(ReadFile(platform::ApplicationsFolder() + QStringLiteral("Cams.desktop")), QByteArray("someone else's"));
    EXPECT_FALSE(QFileInfo::exists(platform::ApplicationsFolder() + QStringLiteral("Cams 3.desktop")));
    EXPECT_TRUE(outcome.uninstallLauncher.isEmpty()) << "no menu entries were asked for";
}

// "Cams.desktop" itself is free, but its uninstall partner is taken. The pair moves to number 2
// together, so launcher and uninstall launcher keep matching names.
TEST(InstallTest, AnUninstallEntryLeftInTheMenuIsNeverWrittenOver) {
    InstallFixture fixture;
    QDir().mkpath(platform::ApplicationsFolder());
    WriteFile(platform::ApplicationsFolder() + QStringLiteral("Uninstall Cams.desktop"), "someone else's");
    const installer::InstallOutcome outcome =
        fixture.install(fixture.target(QStringLiteral("a")), true, false, QStringLiteral("Cams"));
    ASSERT_TRUE(outcome.installed);
    EXPECT_EQ(outcome.launchers, QStringList{platform::ApplicationsFolder() + QStringLiteral("Cams 2.desktop")});
    EXPECT_EQ(outcome.uninstallLauncher, platform::ApplicationsFolder() + QStringLiteral("Uninstall Cams 2.desktop"));
    EXPECT_EQ(ReadFile(platform::ApplicationsFolder() + QStringLiteral("Uninstall Cams.desktop")),
              QByteArray("someone else's"));
}

// With neither launcher asked for there is no shortcut step, and not even the applications folder
// is created.
TEST(InstallTest, WithoutLaunchersTheStepStaysAtCopying) {
    InstallFixture fixture;
    RecordingObserver observer;
    const installer::InstallOutcome outcome = installer::PerformInstall(
        {fixture.target(QStringLiteral("a")), QString(), false, false}, fixture.environment(), &observer);
    ASSERT_TRUE(outcome.installed);
    EXPECT_TRUE(outcome.launchers.isEmpty());
    EXPECT_FALSE(observer.events.join(QLatin1Char(' ')).contains(QStringLiteral("Creating shortcuts")));
    EXPECT_FALSE(QFileInfo::exists(platform::ApplicationsFolder()));
}

TEST(InstallTest, AnEmptyShortcutNameGivesTheProductNameAndASlashStaysInsideTheFolder) {
    InstallFixture fixture;
    const installer::InstallOutcome plain =
        fixture.install(fixture.target(QStringLiteral("a")), true, false, QString());
    EXPECT_EQ(plain.launchers, QStringList{platform::ApplicationsFolder() + QStringLiteral("Vexaview 2.2.desktop")});
    // A different target is needed, since folder "a" now holds a copy and would be refused.
    const installer::InstallOutcome slashed =
        fixture.install(fixture.target(QStringLiteral("b")), true, false, QStringLiteral("../../Cams"));
    // Each slash becomes a dash, so "../../Cams" turns into the single file name "..-..-Cams" and
    // can not climb out of the menu folder. The Name line keeps the text as it was given.
    EXPECT_EQ(slashed.launchers, QStringList{platform::ApplicationsFolder() + QStringLiteral("..-..-Cams.desktop")});
    // value(0) gives an empty string for an empty list, where first() would be invalid, so a
    // failed install ends in a failed check and not in a crash.
    EXPECT_TRUE(ReadFile(slashed.launchers.value(0)).contains("\nName=../../Cams\n"));
}

// An ordinary file stands where a parent folder is needed. The detail names the complete folder
// that was asked for, with its slash, and not just the part that is blocked.
TEST(InstallTest, AFolderThatCannotBeCreatedIsRefusedWithTheWholeFolder) {
    InstallFixture fixture;
    WriteFile(fixture.target(QStringLiteral("file")), "in the way");
    const installer::InstallOutcome outcome = fixture.install(fixture.target(QStringLiteral("file/Vexaview22")));
    EXPECT_FALSE(outcome.installed);
    EXPECT_EQ(outcome.problem, ProblemKind::CannotCreateFolder);
    EXPECT_EQ(outcome.detail, fixture.target(QStringLiteral("file/Vexaview22/")));
}

TEST(InstallTest, AFolderWeMayNotWriteToIsRefused) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not bind root; the built-program test covers this as another user";
    }
    InstallFixture fixture;
    QDir().mkpath(fixture.target(QStringLiteral("locked")));
    // The folder exists and can be entered and listed, but no file can be created in it. The
    // problem is the same as for a folder that can not be created.
    QFile::setPermissions(fixture.target(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const installer::InstallOutcome outcome = fixture.install(fixture.target(QStringLiteral("locked")));
    EXPECT_EQ(outcome.problem, ProblemKind::CannotCreateFolder);
    // Write permission is given back before the fixture goes, because entries in a folder without
    // it can not be deleted.
    QFile::setPermissions(fixture.target(QStringLiteral("locked")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The answer of the free-space function, where an empty optional means no figure at all, and
// whether the install may go ahead.
struct SpaceCase {
    std::optional<quint64> free;
    bool installs;
};

class FreeSpaceTest : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(FreeSpaceTest, RequiresOneAndAHalfMillionBytes) {
    InstallFixture fixture;
    installer::InstallEnvironment environment = fixture.environment();
    QString asked;
    // Takes the place of the real measurement and notes which folder was asked about, so the
    // result does not depend on the disk the tests run on.
    environment.freeSpace = [&](const QString& folder) {
        asked = folder;
        return GetParam().free;
    };
    const QString folder = fixture.target(QStringLiteral("Vexaview22/"));
    const installer::InstallOutcome outcome =
        installer::PerformInstall({folder, QString(), false, false}, environment, nullptr);
    EXPECT_EQ(asked, folder);
    EXPECT_EQ(outcome.installed, GetParam().installs);
    if (!GetParam().installs) {
        EXPECT_EQ(outcome.problem, ProblemKind::NotEnoughSpace);
        EXPECT_FALSE(outcome.detail.isEmpty());
        // QDir reports a folder that does not exist as empty too, so this holds whether or not the
        // target was created before the refusal.
        EXPECT_TRUE(QDir(folder).isEmpty()) << "nothing is copied";
    }
}

// The limit is inclusive: 1499999 is refused and 1500000 accepted. No figure counts as too little.
// The last value, 5 times 2 to the power 32, has zeros in its lower 32 bits, so a size cut down to
// 32 bits would read as 0 and be refused.
INSTANTIATE_TEST_SUITE_P(Bytes, FreeSpaceTest,
                         ::testing::Values(SpaceCase{std::nullopt, false}, SpaceCase{0, false},
                                           SpaceCase{1499999, false}, SpaceCase{1500000, true},
                                           SpaceCase{quint64(5) << 32, true}));

// A single listed file, here a data file and not a program, is enough for a refusal. The old
// content, the folder listing and the registry are checked to show that nothing was changed.
TEST(InstallTest, AFolderHoldingAnyListedFileIsNeverInstalledInto) {
    InstallFixture fixture;
    const QString folder = fixture.target(QStringLiteral("old/"));
    QDir().mkpath(folder);
    WriteFile(folder + QStringLiteral("zcamsl.dat"), "my cameras");
    const installer::InstallOutcome outcome = fixture.install(folder);
    EXPECT_EQ(outcome.problem, ProblemKind::ExistingCopy);
    EXPECT_EQ(outcome.detail, folder);
    EXPECT_EQ(ReadFile(folder + QStringLiteral("zcamsl.dat")), QByteArray("my cameras"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("zcamsl.dat")});
    EXPECT_FALSE(platform::RegKeyExists(platform::RegRoot::LocalMachine,
                                        installer::kUninstallKey + QStringLiteral("Vexaview 2.2")));
}

// The link points to a file that does not exist, so a plain existence check, which follows links,
// would call the name free. Writing through it would create made.txt outside the target.
TEST(InstallTest, ALinkUnderAListedNameCountsAsACopyAndIsNotWrittenThrough) {
    InstallFixture fixture;
    vexa::test::TempDir outside;
    const QString folder = fixture.target(QStringLiteral("linked/"));
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("made.txt")), folder + QStringLiteral("ReadMe.txt")));
    EXPECT_EQ(fixture.install(folder).problem, ProblemKind::ExistingCopy);
    EXPECT_FALSE(QFileInfo::exists(outside.file(QStringLiteral("made.txt"))));
    // Copying itself never follows a link either.
    EXPECT_FALSE(
        installer::CopyOneFile(fixture.source() + QStringLiteral("ReadMe.txt"), folder + QStringLiteral("ReadMe.txt")));
    EXPECT_FALSE(QFileInfo::exists(outside.file(QStringLiteral("made.txt"))));
}

// Two files are missing and the report names Vexaview.hlp. The target folder has been created by
// then, but no file that was present in the source may remain in it.
TEST(InstallTest, AMissingSourceFileIsNamedAndTheNewFolderStaysEmpty) {
    InstallFixture fixture;
    QFile::remove(fixture.source() + QStringLiteral("Vexaview.hlp"));
    QFile::remove(fixture.source() + QStringLiteral("zutil.exe"));
    const QString folder = fixture.target(QStringLiteral("fresh/"));
    const installer::InstallOutcome outcome = fixture.install(folder);
    EXPECT_EQ(outcome.problem, ProblemKind::CannotFindFile);
    EXPECT_EQ(outcome.detail, fixture.source() + QStringLiteral("Vexaview.hlp"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// A folder of the right name passes a plain existence check, so the source check has to ask for a
// file.
TEST(InstallTest, AFolderInPlaceOfASourceFileIsMissingToo) {
    InstallFixture fixture;
    QFile::remove(fixture.source() + QStringLiteral("zcamal.dat"));
    QDir().mkpath(fixture.source() + QStringLiteral("zcamal.dat"));
    EXPECT_EQ(fixture.install(fixture.target(QStringLiteral("x"))).problem, ProblemKind::CannotFindFile);
}

// Here the failure comes back as text in fatalError, and it has to name the entry that could not
// be written.
TEST(InstallTest, AnUninstallEntryThatCannotBeWrittenIsNoSuccess) {
    InstallFixture fixture;
    const QString registry = platform::RegistryFolder();
    // chopped(1) drops the slash at the end, so the path names the registry folder itself. Its
    // parent is made first, then a file takes its place and keeps the folder from being created.
    QDir().mkpath(QFileInfo(registry.chopped(1)).path());
    WriteFile(registry.chopped(1), "a file where the registry folder belongs");
    const installer::InstallOutcome outcome = fixture.install(fixture.target(QStringLiteral("Vexaview22")));
    // Removed straight after the install, so the registry folder can be created again by later
    // tests.
    QFile::remove(registry.chopped(1));
    EXPECT_FALSE(outcome.installed);
    EXPECT_TRUE(outcome.fatalError.contains(QStringLiteral("Vexaview 2.2"))) << qPrintable(outcome.fatalError);
}

} // namespace

// The built setup.exe and UnInstall.exe, run headless on a private HOME and XDG tree and
// driven through their unattended presses.
#include "installer/InstallerNames.h"

#include "platform/DesktopEntry.h"

#include "tests/installer/InstallFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToolRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Used as both user id and group id for the child that must not run as root.
constexpr uid_t kNobody = 65534;

// How a program ended and what it wrote to standard error, where these tests look for the window
// texts. The code stays -1 for a run that did not end normally, which keeps a crash or timeout
// apart from a real exit code.
struct ProgramRun {
    int code = -1;
    QByteArray err;
};

using vexa::test::ReadFile;
using vexa::test::WriteFile;

// QFile::copy refuses to replace an existing file, so a name used twice shows up as false. The
// execute bits are added to the permissions the source already has.
bool CopyExecutable(const QString& from, const QString& to) {
    return QFile::copy(from, to) &&
           QFile::setPermissions(to, QFile::permissions(from) | QFileDevice::ExeOwner | QFileDevice::ExeOther);
}

// A user of our own: home, XDG folders, temporary folder, and a source folder as the
// archive would unpack it (the real programs and stand-ins for the data files).
class ProgramTree {
public:
    ProgramTree() {
        for (const QString& folder : {QStringLiteral("home"), QStringLiteral("config"), QStringLiteral("data"),
                                      QStringLiteral("tmp"), QStringLiteral("runtime"), QStringLiteral("src")}) {
            QDir().mkpath(path(folder));
        }
        // The XDG rules want the runtime folder to be accessible to its owner alone.
        QFile::setPermissions(path(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString src = source();
        EXPECT_TRUE(CopyExecutable(QStringLiteral(VEXA_SETUP_EXE), src + QStringLiteral("setup.exe")));
        EXPECT_TRUE(CopyExecutable(QStringLiteral(VEXA_UNINSTALL_EXE), src + QStringLiteral("UnInstall.exe")));
        EXPECT_TRUE(CopyExecutable(QStringLiteral(VEXA_VIEWER_EXE), src + QStringLiteral("Vexaview.exe")));
        EXPECT_TRUE(QFile::copy(QStringLiteral(VEXA_ICON_FILE), src + installer::kIconFile));
        for (const QString& name : installer::InstallFiles()) {
            if (!QFileInfo::exists(src + name)) {
                WriteFile(src + name, "stand-in for " + name.toUtf8());
            }
        }
    }

    QString path(const QString& name) const { return root_.path() + QLatin1Char('/') + name; }
    // Ends with a slash, so a file name can be appended directly. The same holds for the other
    // folder getters except home(), after which callers write the slash themselves.
    QString source() const { return path(QStringLiteral("src/")); }
    QString home() const { return path(QStringLiteral("home")); }
    QString temp() const { return path(QStringLiteral("tmp/")); }
    // Where an install with the default folder ends up. The argument selects a numbered one, such
    // as "Vexaview22 2" after a second install.
    QString installed(const QString& folder = QStringLiteral("Vexaview22")) const {
        return home() + QStringLiteral("/.local/opt/") + folder + QLatin1Char('/');
    }
    // Must match the XDG_DATA_HOME that run() sets, as must the trash; the registry below depends
    // on XDG_CONFIG_HOME in the same way.
    QString menu() const { return path(QStringLiteral("data/applications/")); }
    QString desktop() const { return home() + QStringLiteral("/Desktop/"); }
    QString trash() const { return path(QStringLiteral("data/Trash/files/")); }
    QString registry() const { return path(QStringLiteral("config/vexaview/registry/HKEY_LOCAL_MACHINE.reg")); }

    // Starts a program in this tree's environment and waits for it to end. inChild, when given,
    // runs in the child process before the program is loaded, which is the place for limits or a
    // change of user that must not touch the test process.
    ProgramRun run(const QString& program, const QStringList& args, const QStringList& presses,
                   std::function<void()> inChild = {}) const {
        QProcess process;
        // Starts from the tester's environment, then redirects each folder setting the tree
        // provides, so the tester's own home, menu and registry are not used.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // One press per line, in the order they are to be made; the default install becomes
        // "Install", a line break, "OK".
        env.insert(QStringLiteral("VEXA_INSTALLER_PRESSES"), presses.join(QLatin1Char('\n')));
        // Removed so that data folders set up in the tester's session do not reach the program.
        env.remove(QStringLiteral("XDG_DATA_DIRS"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home());
        if (inChild) {
            process.setChildProcessModifier(inChild);
        }
        process.start(program, args);
        // A window waiting for a press that was not listed would otherwise block the test for
        // good. After the kill a second wait collects the ended process, and what it had written
        // so far is still returned.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return {-1, process.readAllStandardError()};
        }
        // exitCode() means something only after a normal exit, so a crash is turned into -1.
        const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return {code, process.readAllStandardError()};
    }

    ProgramRun setup(const QStringList& presses, std::function<void()> inChild = {}) const {
        return run(source() + QStringLiteral("setup.exe"), {}, presses, std::move(inChild));
    }

    // Gives the whole tree to the unprivileged user the child will run as.
    void handToNobody() const {
        // Hidden is needed for folders such as .local, and System for links whose target does not
        // exist; without them some entries would keep their old owner.
        QDirIterator it(root_.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        // The iterator returns what lies below the root but not the root itself, so that is handed
        // over separately.
        EXPECT_EQ(::chown(QFile::encodeName(root_.path()).constData(), kNobody, kNobody), 0);
        while (it.hasNext()) {
            // lchown changes a link itself and not the file it points to, which may lie outside
            // the tree.
            EXPECT_EQ(::lchown(QFile::encodeName(it.next()).constData(), kNobody, kNobody), 0);
        }
    }

private:
    vexa::test::TempDir root_;
};

// Presses for an install that leaves the proposed folder and options as they are.
const QStringList kInstallDefaults{QStringLiteral("Install"), QStringLiteral("OK")};

// Checks a launcher with the system's own validator. The ASSERTs end just this helper; the calling
// test goes on and is still marked as failed.
void ExpectValidLauncher(const QString& path) {
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is needed";
    ASSERT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
    const vexa::test::ToolRun run = vexa::test::RunTool(validator, {path});
    EXPECT_EQ(run.exitCode, 0) << run.out.constData() << run.err.constData();
    // The exit code is not enough, because the validator prints warnings and still ends with 0.
    EXPECT_FALSE((run.out + run.err).contains("error")) << run.out.constData();
    EXPECT_FALSE((run.out + run.err).contains("warning")) << run.out.constData();
}

// Runs setup twice with the same presses. The first run has to take the plain names; the second
// has to move on to number 2 for folder, launchers and registry key, although nothing in its input
// says so.
TEST(SetupProgramTest, InstallsWithTheDefaultsAndASecondTimeIntoTheNextFolder) {
    ProgramTree tree;
    const ProgramRun first = tree.setup(kInstallDefaults);
    ASSERT_EQ(first.code, 0) << first.err.constData();
    EXPECT_TRUE(first.err.contains("Setup - Finished: Vexaview 2.2 has been installed on your computer."));
    const QString folder = tree.installed();
    EXPECT_TRUE(first.err.contains(QFile::encodeName(folder) + "Vexaview.exe")) << first.err.constData();
    // The source holds the real programs here, so this also compares large binary files byte for
    // byte.
    for (const QString& name : installer::CopiedFiles()) {
        EXPECT_EQ(ReadFile(folder + name), ReadFile(tree.source() + name)) << qPrintable(name);
    }
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("Vexaview.exe")).isExecutable());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("UnInstall.exe")).isExecutable());
    ExpectValidLauncher(tree.menu() + QStringLiteral("Vexaview 2.2.desktop"));
    ExpectValidLauncher(tree.desktop() + QStringLiteral("Vexaview 2.2.desktop"));
    // The launcher on the desktop has to carry the execute permission as well.
    EXPECT_TRUE(QFileInfo(tree.desktop() + QStringLiteral("Vexaview 2.2.desktop")).isExecutable());
    ExpectValidLauncher(tree.menu() + QStringLiteral("Uninstall Vexaview 2.2.desktop"));

    const ProgramRun second = tree.setup(kInstallDefaults);
    ASSERT_EQ(second.code, 0) << second.err.constData();
    const QString next = tree.installed(QStringLiteral("Vexaview22 2"));
    EXPECT_TRUE(QFileInfo::exists(next + QStringLiteral("UnInstall.exe")));
    for (const QString& launcher : {tree.menu() + QStringLiteral("Vexaview 2.2 2.desktop"),
                                    tree.desktop() + QStringLiteral("Vexaview 2.2 2.desktop")}) {
        ExpectValidLauncher(launcher);
        // The numbered folder contains a space, so the path is quoted. The line breaks on both
        // sides make the match cover the complete Exec line.
        EXPECT_TRUE(ReadFile(launcher).contains("\nExec=\"" + QFile::encodeName(next) + "Vexaview.exe\"\n"))
            << ReadFile(launcher).constData();
    }
    const QByteArray registry = ReadFile(tree.registry());
    // The registry is read as text, where quotes inside a value are escaped. The stored command
    // "/path/UnInstall.exe" with its quotes therefore appears as \"/path/UnInstall.exe\" between
    // the quotes of the value.
    EXPECT_TRUE(registry.contains("Uninstall\\Vexaview 2.2]\n\"DisplayName\"=\"Vexaview 2.2\"\n"
                                  "\"UninstallString\"=\"\\\"" +
                                  QFile::encodeName(folder) + "UnInstall.exe\\\"\"\n"))
        << registry.constData();
    // The key carries the number, while the display name is the same as that of the first
    // installation.
    EXPECT_TRUE(registry.contains("Uninstall\\Vexaview 2.2 2]\n\"DisplayName\"=\"Vexaview 2.2\"\n"))
        << registry.constData();
}

// One way for setup to refuse: how to bring it about, and the heading and detail its problem
// window must show.
struct RefusalCase {
    // Becomes the end of the test's name, so it may hold only letters and digits.
    const char* name;
    std::function<QStringList(const ProgramTree&)> prepare; // steps before Install
    // Empty where the child needs no special conditions.
    std::function<void()> inChild;
    const char* firstLine;
    // A function and not a text, because the paths depend on a temporary tree that is made only
    // when the test runs.
    std::function<QString(const ProgramTree&)> detail;
};

// Runs in the child before the program is loaded. Both the ignored signal and the limit survive
// the loading, so they apply to setup itself and not to the test process.
void LimitFileSize() {
    // Writes beyond the limit fail with EFBIG instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

class SetupRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Each case gets a fresh tree, so a registry file or menu folder found afterwards could only come
// from the refused run.
TEST_P(SetupRefusalTest, EndsInItsProblemWindowAndInstallsNothing) {
    ProgramTree tree;
    const QStringList before = GetParam().prepare(tree);
    // The presses go on after Install: OK for the problem window, then Cancel to leave setup.
    const QStringList presses =
        before + QStringList{QStringLiteral("Install"), QStringLiteral("OK"), QStringLiteral("Cancel")};
    const ProgramRun run = tree.setup(presses, GetParam().inChild);
    // A refusal is not reported through the exit code, which is 0 here too, so the text below is
    // what tells it from a success.
    ASSERT_EQ(run.code, 0) << run.err.constData();
    // The parts of a window's text are separated by " | ". The separator after the detail makes
    // sure that the path ends there and is not just the beginning of a longer one.
    const QByteArray expected = QByteArray("Setup - Problem: ") + GetParam().firstLine + " | " +
                                QFile::encodeName(GetParam().detail(tree)) + " | ";
    EXPECT_TRUE(run.err.contains(expected)) << "expected " << expected.constData() << "\nin " << run.err.constData();
    EXPECT_FALSE(run.err.contains("Setup - Finished"));
    EXPECT_FALSE(QFileInfo::exists(tree.registry()));
    EXPECT_FALSE(QFileInfo::exists(tree.menu()));
}

INSTANTIATE_TEST_SUITE_P(
    Problems, SetupRefusalTest,
    ::testing::Values(RefusalCase{"FileInTheWay",
                                  [](const ProgramTree& tree) {
                                      // The default folder is .local/opt/Vexaview22 in the home
                                      // folder. A file named opt stands in its way, and the
                                      // message still names the complete folder.
                                      QDir().mkpath(tree.home() + QStringLiteral("/.local"));
                                      WriteFile(tree.home() + QStringLiteral("/.local/opt"), "a file");
                                      return QStringList();
                                  },
                                  {},
                                  "Can not create folder:",
                                  [](const ProgramTree& tree) { return tree.installed(); }},
                      RefusalCase{"ExistingCopy",
                                  [](const ProgramTree& tree) {
                                      // Not the default folder, so it has to be chosen with a
                                      // "Folder=" press before Install. The one listed file in it
                                      // makes it an existing copy.
                                      const QString old = tree.home() + QStringLiteral("/old/");
                                      QDir().mkpath(old);
                                      WriteFile(old + QStringLiteral("zcamsl.dat"), "my cameras");
                                      return QStringList{QStringLiteral("Folder=") + old};
                                  },
                                  {},
                                  "Existing copy of Vexaview in:",
                                  [](const ProgramTree& tree) { return tree.home() + QStringLiteral("/old/"); }},
                      RefusalCase{"MissingSourceFile",
                                  [](const ProgramTree& tree) {
                                      QFile::remove(tree.source() + QStringLiteral("zcamkl.dat"));
                                      return QStringList();
                                  },
                                  {},
                                  "Setup can not find the file:",
                                  [](const ProgramTree& tree) { return tree.source() + QStringLiteral("zcamkl.dat"); }},
                      RefusalCase{
                          "CopyFailsPartWay", [](const ProgramTree&) { return QStringList(); }, LimitFileSize,
                          "Can not copy file:",
                          [](const ProgramTree& tree) { return tree.source() + QStringLiteral("Vexaview.exe"); }}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The same limit as in the refusal case, but looking at the disk: the target folder was created,
// and the viewer that was cut off part way must be gone again.
TEST(SetupProgramTest, AFailedCopyLeavesNoHalfFile) {
    ProgramTree tree;
    const ProgramRun run =
        tree.setup({QStringLiteral("Install"), QStringLiteral("OK"), QStringLiteral("Cancel")}, LimitFileSize);
    ASSERT_EQ(run.code, 0) << run.err.constData();
    EXPECT_TRUE(QFileInfo(tree.installed()).isDir());
    EXPECT_FALSE(QFileInfo::exists(tree.installed() + QStringLiteral("Vexaview.exe")));
}

TEST(SetupProgramTest, AReadOnlyFolderIsRefused) {
    ProgramTree tree;
    const QString locked = tree.home() + QStringLiteral("/locked/");
    QDir().mkpath(locked);
    // Others may read and enter as well, but nobody has write permission.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
    std::function<void()> asUser;
    if (::geteuid() == 0) {
        // Permissions do not bind root: the child runs as an ordinary user.
        tree.handToNobody();
        // Runs in the child between fork and loading the program. Groups are changed before the
        // user, because after setuid the process no longer has the right to change them. If a step
        // fails the child ends at once with 99, so the test can not pass by accident as root;
        // _exit skips the exit handlers copied from the test process.
        asUser = [] {
            const gid_t group = kNobody;
            if (::setgroups(1, &group) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                ::_exit(99);
            }
        };
    }
    const ProgramRun run = tree.setup(
        {QStringLiteral("Folder=") + locked, QStringLiteral("Install"), QStringLiteral("OK"), QStringLiteral("Cancel")},
        asUser);
    ASSERT_EQ(run.code, 0) << run.err.constData();
    // The message is the one for a folder that can not be created, although this folder exists.
    EXPECT_TRUE(run.err.contains("Setup - Problem: Can not create folder: | " + QFile::encodeName(locked)))
        << run.err.constData();
    EXPECT_TRUE(QDir(locked).isEmpty());
}

// Waits for the working copy in the temporary folder to end (it removes itself).
bool WaitForWorkingCopy(const ProgramTree& tree) {
    // A limit of one minute, after which false is returned and the caller's ASSERT reports the
    // leftover copy.
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        // Looks for both the program copy and the working folders by name. AllEntries together
        // with System also finds folders and broken links, so no kind of leftover is passed over.
        if (QDir(tree.temp())
                .entryList({QStringLiteral("VexaUnst.exe"), QStringLiteral("vexa-uninstall-*")},
                           QDir::AllEntries | QDir::System)
                .isEmpty()) {
            return true;
        }
        // The copy is not a child of this process and can not be waited for directly, so the
        // folder is looked at again every 50 milliseconds.
        QThread::msleep(50);
    }
    return false;
}

// The parameter is true when files go to the trash and false when they are deleted. The plain
// tests further down share just the name and have no parameter.
class UninstallProgramTest : public ::testing::TestWithParam<bool> {};

// Installs twice and removes the first installation, so that the second can show whether anything
// outside the chosen folder was touched.
TEST_P(UninstallProgramTest, TheInstalledUninstallerRemovesEverythingOfItsFolder) {
    const bool toTrash = GetParam();
    ProgramTree tree;
    ASSERT_EQ(tree.setup(kInstallDefaults).code, 0);
    ASSERT_EQ(tree.setup(kInstallDefaults).code, 0);
    const QString folder = tree.installed();
    QStringList presses;
    if (!toTrash) {
        // Deleting has to be chosen. Without this press the files go to the trash.
        presses << QStringLiteral("DeleteChoice=on");
    }
    presses << QStringLiteral("Un-Install") << QStringLiteral("OK");
    // Started as the applications menu starts it: the program its entry names.
    const QString entry = tree.menu() + QStringLiteral("Uninstall Vexaview 2.2.desktop");
    const QString program = platform::ReadDesktopEntryProgram(entry);
    ASSERT_EQ(program, folder + QStringLiteral("UnInstall.exe"));
    const ProgramRun run = tree.run(program, {}, presses);
    ASSERT_EQ(run.code, 0) << run.err.constData();
    // The started program ends before the removal is finished, which a copy in the temporary
    // folder carries on. Looking at the disk earlier could still find files that are about to go.
    ASSERT_TRUE(WaitForWorkingCopy(tree));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(tree.menu() + QStringLiteral("Vexaview 2.2.desktop")));
    EXPECT_FALSE(QFileInfo::exists(tree.desktop() + QStringLiteral("Vexaview 2.2.desktop")));
    EXPECT_FALSE(QFileInfo::exists(entry));
    // The other installation keeps everything.
    EXPECT_TRUE(QFileInfo::exists(tree.installed(QStringLiteral("Vexaview22 2")) + QStringLiteral("Vexaview.exe")));
    EXPECT_TRUE(QFileInfo::exists(tree.menu() + QStringLiteral("Vexaview 2.2 2.desktop")));
    EXPECT_TRUE(QFileInfo::exists(tree.menu() + QStringLiteral("Uninstall Vexaview 2.2 2.desktop")));
    const QByteArray registry = ReadFile(tree.registry());
    // The closing bracket matters: without it the text would also match the second installation's
    // key, "Vexaview 2.2 2".
    EXPECT_FALSE(registry.contains("Uninstall\\Vexaview 2.2]")) << registry.constData();
    EXPECT_TRUE(registry.contains("Uninstall\\Vexaview 2.2 2]"));
    const QStringList trashed = QDir(tree.trash()).entryList(QDir::Files);
    // 16 copied files, the menu launcher, the desktop launcher and the uninstall launcher make 19.
    // When deleting was chosen the trash must stay empty.
    EXPECT_EQ(trashed.size(), toTrash ? 19 : 0) << qPrintable(trashed.join(QLatin1Char(' ')));
    if (toTrash) {
        // A file in the trash must still have its content, so that it can be brought back.
        EXPECT_EQ(ReadFile(tree.trash() + QStringLiteral("zcamsl.dat")),
                  ReadFile(tree.source() + QStringLiteral("zcamsl.dat")));
    }
}

INSTANTIATE_TEST_SUITE_P(TrashOrNot, UninstallProgramTest, ::testing::Bool());

// A file that setup did not install must survive even when deleting is chosen, and its folder with
// it. The final window then has to say what is left and where.
TEST(UninstallProgramTest, PicturesStayAndTheFinishedWindowNamesTheFolder) {
    ProgramTree tree;
    ASSERT_EQ(tree.setup(kInstallDefaults).code, 0);
    const QString folder = tree.installed();
    QDir().mkpath(folder + QStringLiteral("pictures"));
    WriteFile(folder + QStringLiteral("pictures/porch.jpg"), "picture");
    QString argument = folder;
    // The folder is passed without its slash at the end, while the message below shows it with
    // one, so both forms must mean the same folder.
    argument.chop(1);
    const ProgramRun run =
        tree.run(folder + QStringLiteral("UnInstall.exe"), {QStringLiteral("-d"), argument},
                 {QStringLiteral("DeleteChoice=on"), QStringLiteral("Un-Install"), QStringLiteral("OK")});
    ASSERT_EQ(run.code, 0) << run.err.constData();
    // The text ends with the folder and a line break, so nothing may follow the path in the
    // message.
    EXPECT_TRUE(run.err.contains("Uninstall - Finished: Vexaview has been removed from your computer. | Some files "
                                 "(probably pictures) were not removed. | Uninstall could not remove a folder. You "
                                 "should manually delete it: | " +
                                 QFile::encodeName(folder) + "\n"))
        << run.err.constData();
    EXPECT_EQ(ReadFile(folder + QStringLiteral("pictures/porch.jpg")), QByteArray("picture"));
    // Nothing but the pictures folder remains, so the uninstaller has also removed its own program
    // file while running from it.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("pictures")});
}

// Tries the forms of the command line one after another on the same installation, which must still
// be complete at the end.
TEST(UninstallProgramTest, OnlyALowerCaseDashDWithAFolderIsAWorkingRun) {
    ProgramTree tree;
    ASSERT_EQ(tree.setup(kInstallDefaults).code, 0);
    const QString program = tree.installed() + QStringLiteral("UnInstall.exe");
    // The presses that would start a removal are supplied although none is expected, so the
    // refusal must come from the missing folder and not from a lack of presses.
    const ProgramRun bare =
        tree.run(program, {QStringLiteral("-d")}, {QStringLiteral("Un-Install"), QStringLiteral("OK")});
    EXPECT_EQ(bare.code, 2);
    // The root folder is refused in the same way, with code 2, before anything can be removed.
    const ProgramRun root =
        tree.run(program, {QStringLiteral("-d"), QStringLiteral("/")}, {QStringLiteral("Un-Install")});
    EXPECT_EQ(root.code, 2);
    // "-D" prepares a copy that shows the window; Cancel removes nothing.
    const ProgramRun capital = tree.run(program, {QStringLiteral("-D"), tree.home()}, {QStringLiteral("Cancel")});
    EXPECT_EQ(capital.code, 0) << capital.err.constData();
    ASSERT_TRUE(WaitForWorkingCopy(tree));
    // Covers all three runs together: neither the refused ones nor the cancelled one may have
    // removed an installed file.
    for (const QString& name : installer::CopiedFiles()) {
        EXPECT_TRUE(QFileInfo::exists(tree.installed() + name)) << qPrintable(name);
    }
}

} // namespace

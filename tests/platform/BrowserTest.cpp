/*
 * The tests follow the search for the default browser from the text of an Exec line up to the
 * complete lookup. Two table tests cover taking the program out of such a line and deciding
 * whether it can be given an address directly. The BrowserLookup tests then build a small world of
 * their own, with a fake xdg-settings that names a desktop entry, data folders that hold it and
 * programs on the PATH, and call FindDefaultBrowser. When no entry yields a usable program,
 * xdg-open is the fallback, and without it the result is empty.
 */
#include "platform/Browser.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

TEST(DesktopExecProgram, UnquotesTheFirstArgument) {
    struct Case {
        QString exec;
        QString program;
    };
    // Inside double quotes a backslash protects a quote, a backslash, a dollar sign or a backtick
    // and is itself dropped, while spaces belong to the argument. Leading blanks are skipped, and
    // a quote that never closes gives no program at all.
    const std::vector<Case> cases = {
        {QStringLiteral("firefox %u"), QStringLiteral("firefox")},
        {QStringLiteral("/usr/bin/chromium --incognito %U"), QStringLiteral("/usr/bin/chromium")},
        {QStringLiteral("\"/opt/My Browser/run\" %u"), QStringLiteral("/opt/My Browser/run")},
        {QStringLiteral("\"/opt/a\\\"b\\\\c\\$d\\`e\" %u"), QStringLiteral("/opt/a\"b\\c$d`e")},
        {QStringLiteral("  spaced"), QStringLiteral("spaced")},
        {QStringLiteral("\"unterminated %u"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::DesktopExecProgram(c.exec), c.program) << c.exec.toStdString();
    }
}

TEST(DesktopExecBrowser, TakesTheProgramThatOpensTheAddressItself) {
    struct Case {
        QString exec;
        QString program;
    };
    // After env, assignments are skipped until the first other word: A=1 and the quoted "B=two
    // words" are passed over and chromium is taken. An option such as -u gives up instead, and a
    // shell behind env is refused like a bare one. An unclosed quote anywhere spoils the line,
    // even when the program itself is readable.
    const std::vector<Case> cases = {
        {QStringLiteral("/usr/bin/firefox-esr %u"), QStringLiteral("/usr/bin/firefox-esr")},
        // Snap packages start their browsers through env; env given the address would run it.
        {QStringLiteral("env BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/firefox_firefox.desktop "
                        "/snap/bin/firefox %u"),
         QStringLiteral("/snap/bin/firefox")},
        {QStringLiteral("/usr/bin/env A=1 \"B=two words\" chromium %U"), QStringLiteral("chromium")},
        {QStringLiteral("env firefox"), QStringLiteral("firefox")},
        // Launchers that would run the address instead of opening it, or need their whole line.
        {QStringLiteral("env"), QString()},
        {QStringLiteral("env A=1"), QString()},
        {QStringLiteral("env -u VAR firefox %u"), QString()},
        {QStringLiteral("sh -c \"firefox \\\"$1\\\"\" sh %u"), QString()},
        {QStringLiteral("/bin/bash /opt/browser/start.sh %u"), QString()},
        {QStringLiteral("env A=1 sh -c x"), QString()},
        {QStringLiteral("/usr/bin/flatpak run --command=firefox org.mozilla.firefox @@u %u @@"), QString()},
        {QStringLiteral("firefox \"unterminated"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::DesktopExecBrowser(c.exec), c.program) << c.exec.toStdString();
    }
}

namespace {

class BrowserLookup : public ::testing::Test {
protected:
    // The PATH is cut down to one folder of the test's own, so that programs installed on the
    // machine cannot influence the result. The data folders are redirected likewise; they need not
    // exist until text() creates them.
    void SetUp() override {
        for (const char* name : {"PATH", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            saved_.emplace_back(name, qgetenv(name));
        }
        QDir().mkpath(dir_.file(QStringLiteral("bin")));
        qputenv("PATH", QFile::encodeName(dir_.file(QStringLiteral("bin"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.file(QStringLiteral("home"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(dir_.file(QStringLiteral("sys1")) + QLatin1Char(':') +
                                                   dir_.file(QStringLiteral("sys2"))));
    }
    // The environment is shared by the whole process, so the saved values go back for the tests
    // that follow.
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            qputenv(name, value);
        }
    }
    // Makes a small script with the execute permission and returns its full path, the form in
    // which FindDefaultBrowser is expected to answer. Parent folders are created as needed.
    QString executable(const QString& relative) const {
        const QString path = dir_.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    void text(const QString& relative, const QByteArray& content) const {
        const QString path = dir_.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Stands in for the desktop's own tool by printing the given id. Opening for writing empties
    // the script but keeps its execute permission, so a test can call this again to change the
    // answer. The script names its shell by full path and therefore runs despite the reduced PATH.
    void settingsNames(const QByteArray& id) const {
        const QString tool = executable(QStringLiteral("bin/xdg-settings"));
        QFile file(tool);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho " + id + "\n");
    }

    vexa::test::TempDir dir_;
    // The names point at string literals, which live as long as the program, so storing the bare
    // pointers is enough.
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

} // namespace

// The same id exists in several folders with different programs, so the result reveals which was
// read first: sys1 before sys2, as listed in XDG_DATA_DIRS, and the home folder before both. The
// second lookup must also notice the new entry and not repeat an earlier answer.
TEST_F(BrowserLookup, EntryIsSearchedInTheDataFoldersInOrder) {
    const QString first = executable(QStringLiteral("first"));
    const QString second = executable(QStringLiteral("second"));
    settingsNames("web.desktop");
    text(QStringLiteral("sys1/applications/web.desktop"),
         "[Desktop Entry]\nExec=" + QFile::encodeName(first) + " %u\n");
    text(QStringLiteral("sys2/applications/web.desktop"), "[Desktop Entry]\nExec=" + QFile::encodeName(second) + "\n");
    EXPECT_EQ(platform::FindDefaultBrowser(), first);
    // The user's own folder comes first.
    text(QStringLiteral("home/applications/web.desktop"), "[Desktop Entry]\nExec=" + QFile::encodeName(second) + "\n");
    EXPECT_EQ(platform::FindDefaultBrowser(), second);
}

// A dash in the id can stand for a folder separator, so kde4-kbrowser.desktop is found as
// kde4/kbrowser.desktop. The entry gives a bare program name, which has to be resolved through the
// PATH into a full path.
TEST_F(BrowserLookup, IdsWithDashesNameSubfolders) {
    const QString program = executable(QStringLiteral("bin/kbrowser"));
    settingsNames("kde4-kbrowser.desktop");
    text(QStringLiteral("sys2/applications/kde4/kbrowser.desktop"), "[Desktop Entry]\nName=K\nExec=kbrowser %u\n");
    EXPECT_EQ(platform::FindDefaultBrowser(), program);
}

TEST_F(BrowserLookup, OnlyTheMainGroupCounts) {
    const QString program = executable(QStringLiteral("bin/real"));
    // The action's program really exists, so picking the wrong group would return it and not
    // merely fail.
    executable(QStringLiteral("bin/action"));
    settingsNames("b.desktop");
    // The main group comes second, after an action with its own Exec line. Within it the commented
    // line is ignored, and blanks around the equals sign do not belong to the value.
    text(QStringLiteral("home/applications/b.desktop"),
         "[Desktop Action private]\nExec=action\n[Desktop Entry]\n# Exec=commented\nExec = real %u\n");
    EXPECT_EQ(platform::FindDefaultBrowser(), program);
}

TEST_F(BrowserLookup, NothingUsableGivesXdgOpenOrNothing) {
    // The id would lead out of the applications folders if used as a path. It is ignored, and as
    // no xdg-open exists yet, nothing is found.
    settingsNames("../../etc/evil.desktop"); // not a desktop-file id
    EXPECT_EQ(platform::FindDefaultBrowser(), QString());
    const QString open = executable(QStringLiteral("bin/xdg-open"));
    EXPECT_EQ(platform::FindDefaultBrowser(), open);
    // This id is well formed but has no entry in any data folder, which leads to the same
    // fallback.
    settingsNames("missing.desktop");
    EXPECT_EQ(platform::FindDefaultBrowser(), open);
}

TEST_F(BrowserLookup, AnEnvWrappedEntryGivesTheBrowserAndAShellEntryGivesXdgOpen) {
    const QString browser = executable(QStringLiteral("snap/bin/firefox"));
    // Both env and sh are present on the PATH, so they are passed over for what they are and not
    // because they could not be found.
    executable(QStringLiteral("bin/env"));
    executable(QStringLiteral("bin/sh"));
    const QString open = executable(QStringLiteral("bin/xdg-open"));
    settingsNames("firefox_firefox.desktop");
    text(QStringLiteral("home/applications/firefox_firefox.desktop"),
         "[Desktop Entry]\nExec=env BAMF_DESKTOP_FILE_HINT=x " + QFile::encodeName(browser) + " %u\n");
    EXPECT_EQ(platform::FindDefaultBrowser(), browser);
    // In a desktop file a doubled backslash stands for a single one, so after that first decoding
    // the Exec line contains \"$1\" inside its quoted argument. A shell would run the address as
    // part of a command, hence the fallback to xdg-open.
    text(QStringLiteral("home/applications/firefox_firefox.desktop"),
         "[Desktop Entry]\nExec=sh -c \"firefox \\\\\"$1\\\\\"\" sh %u\n");
    EXPECT_EQ(platform::FindDefaultBrowser(), open);
}

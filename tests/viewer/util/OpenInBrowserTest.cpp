#include "viewer/util/OpenInBrowser.h"

#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace vexa;

namespace {

// A desktop of its own: PATH and the XDG data folders point into a temporary folder, and the
// browser there writes the arguments it got into a file.
class FakeDesktop {
public:
    FakeDesktop() : oldPath_(qgetenv("PATH")), oldHome_(qgetenv("XDG_DATA_HOME")), oldDirs_(qgetenv("XDG_DATA_DIRS")) {
        QDir().mkpath(bin());
        QDir().mkpath(applications());
        qputenv("PATH", QFile::encodeName(bin()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.file(QStringLiteral("data"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(dir_.file(QStringLiteral("nowhere"))));
        ResetBrowserPathForTest();
    }
    ~FakeDesktop() {
        qputenv("PATH", oldPath_);
        qputenv("XDG_DATA_HOME", oldHome_);
        qputenv("XDG_DATA_DIRS", oldDirs_);
        ResetBrowserPathForTest();
    }

    QString bin() const { return dir_.file(QStringLiteral("bin")); }
    QString applications() const { return dir_.file(QStringLiteral("data/applications")); }
    QString record() const { return dir_.file(QStringLiteral("argv")); }

    void script(const QString& path, const QByteArray& body) const {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A browser that records its arguments, NUL-separated, and nothing else.
    void browser(const QString& path) const {
        const QByteArray out = QFile::encodeName(record());
        script(path, "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + out + ".part'\n/bin/mv '" + out +
                         ".part' '" + out + "'\n");
    }
    void defaultBrowserEntry(const QByteArray& id) const {
        script(bin() + QStringLiteral("/xdg-settings"),
               "[ \"$1 $2\" = \"get default-web-browser\" ] || exit 1\necho " + id + "\n");
    }
    void entry(const QString& name, const QByteArray& exec) const {
        QFile file(applications() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Fake\nExec=" + exec +
                   "\n[Desktop Action new]\nExec=/bin/false\n");
    }

    // The arguments the browser received, waiting for it to start (bounded, not timed).
    QStringList receivedArguments() const {
        QDeadlineTimer deadline(20000);
        while (!QFile::exists(record()) && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        QFile file(record());
        if (!file.open(QIODevice::ReadOnly)) {
            return {QStringLiteral("<browser not started>")};
        }
        QStringList args;
        for (const QByteArray& part : file.readAll().split('\0')) {
            args << QString::fromUtf8(part);
        }
        args.removeLast(); // after the last NUL
        return args;
    }

private:
    test::TempDir dir_;
    QByteArray oldPath_, oldHome_, oldDirs_;
};

const QString kNastyAddress = QStringLiteral("http://127.0.0.1/cam?a=1 & b=\"two\";touch pwned;$(id) 'x' `y`");

} // namespace

TEST(OpenInBrowser, StartsTheDefaultBrowserWithTheAddressAsOneArgument) {
    FakeDesktop desktop;
    const QString program = desktop.bin() + QStringLiteral("/my browser/run \"it\"");
    desktop.browser(program);
    desktop.defaultBrowserEntry("fake-browser.desktop");
    desktop.entry(QStringLiteral("fake-browser.desktop"),
                  "\"" + QFile::encodeName(desktop.bin()) + "/my browser/run \\\\\"it\\\\\"\" --new-window %u");

    OpenInBrowser(kNastyAddress);
    EXPECT_EQ(desktop.receivedArguments(), QStringList{kNastyAddress});
    EXPECT_EQ(BrowserPath(), program);
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}

TEST(OpenInBrowser, FallsBackToXdgOpen) {
    FakeDesktop desktop;
    desktop.browser(desktop.bin() + QStringLiteral("/xdg-open"));
    // The desktop names an entry whose program is missing.
    desktop.defaultBrowserEntry("gone.desktop");
    desktop.entry(QStringLiteral("gone.desktop"), "/nonexistent/browser %u");

    OpenInBrowser(kNastyAddress);
    EXPECT_EQ(desktop.receivedArguments(), QStringList{kNastyAddress});
    EXPECT_EQ(BrowserPath(), desktop.bin() + QStringLiteral("/xdg-open"));
}

TEST(OpenInBrowser, FailedLookUpIsRetriedAndSuccessIsKept) {
    FakeDesktop desktop;
    {
        test::ScriptedMessages messages;
        OpenInBrowser(QStringLiteral("http://127.0.0.1/"));
        EXPECT_TRUE(BrowserPath().isEmpty());
        EXPECT_EQ(messages.asked().size(), 1); // nothing found: said, with the address
    }

    const QString first = desktop.bin() + QStringLiteral("/xdg-open");
    desktop.browser(first);
    OpenInBrowser(QStringLiteral("http://127.0.0.1/one"));
    EXPECT_EQ(desktop.receivedArguments(), QStringList{QStringLiteral("http://127.0.0.1/one")});
    EXPECT_EQ(BrowserPath(), first);

    // A default browser configured later is not looked up again in this run.
    desktop.browser(desktop.bin() + QStringLiteral("/other"));
    desktop.defaultBrowserEntry("other.desktop");
    desktop.entry(QStringLiteral("other.desktop"), "other %u");
    QFile::remove(desktop.record());
    OpenInBrowser(QStringLiteral("http://127.0.0.1/two"));
    EXPECT_EQ(BrowserPath(), first);
    EXPECT_EQ(desktop.receivedArguments(), QStringList{QStringLiteral("http://127.0.0.1/two")});
}

TEST(OpenInBrowser, AnAddressThatLooksLikeASwitchIsNotPassedOn) {
    FakeDesktop desktop;
    desktop.browser(desktop.bin() + QStringLiteral("/xdg-open"));
    OpenInBrowser(QStringLiteral("--load-extension=/tmp/x"));
    EXPECT_TRUE(BrowserPath().isEmpty()); // not even looked up, so nothing was started
    OpenInBrowser(QStringLiteral("http://127.0.0.1/after"));
    EXPECT_EQ(desktop.receivedArguments(), QStringList{QStringLiteral("http://127.0.0.1/after")});
}

namespace {

// Runs the event loop until a box was asked for or the bound is reached.
void WaitForBox(const test::ScriptedMessages& messages) {
    QDeadlineTimer deadline(20000);
    while (messages.asked().isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

} // namespace

TEST(OpenInBrowser, SaysOnceWhenNothingCanOpenTheAddressAndShowsItForCopying) {
    struct Case {
        const char* name;
        QByteArray xdgOpen; // empty: no xdg-open at all
    };
    const Case cases[] = {
        {"no browser and no xdg-open", {}},
        {"xdg-open finds no way to open it", "echo 'xdg-open: no method available' >&2\nexit 3\n"},
        {"xdg-open fails to run the handler", "exit 4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        if (!c.xdgOpen.isEmpty()) {
            desktop.script(desktop.bin() + QStringLiteral("/xdg-open"), c.xdgOpen);
        }
        test::ScriptedMessages messages;
        OpenInBrowser(kNastyAddress);
        WaitForBox(messages);
        // Give a second, wrong report the chance to arrive.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        ASSERT_EQ(messages.asked().size(), 1);
        const platform::MessageRequest& box = messages.asked().front();
        EXPECT_TRUE(box.text.contains(kNastyAddress)) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QStringLiteral("could not be opened")));
        EXPECT_TRUE(box.selectableText);
    }
}

TEST(OpenInBrowser, AnXdgOpenThatSucceedsShowsNothing) {
    FakeDesktop desktop;
    desktop.browser(desktop.bin() + QStringLiteral("/xdg-open"));
    test::ScriptedMessages messages;
    OpenInBrowser(QStringLiteral("http://127.0.0.1/fine"));
    EXPECT_EQ(desktop.receivedArguments(), QStringList{QStringLiteral("http://127.0.0.1/fine")});
    // The script has ended once its record exists; its exit must not be taken for a failure.
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_TRUE(messages.asked().isEmpty());
}

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vexa::test {

void PrepareProcessEnvironment() {
    // One private tree per test process; left in the temp folder only if the process crashes.
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/vexa-test-XXXXXX"));
    const QString base = root.path();
    const auto make = [&](const char* variable, const QString& name) {
        const QString path = base + QLatin1Char('/') + name;
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(variable, path.toLocal8Bit());
    };
    make("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
    make("XDG_CONFIG_HOME", QStringLiteral("config"));
    make("XDG_DATA_HOME", QStringLiteral("data"));
    make("HOME", QStringLiteral("home"));
    // No test reaches the desktop's own session bus (its notification daemon would show what
    // tests send); a test that needs a bus starts a private one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + base + QStringLiteral("/no-session-bus")).toLocal8Bit());
}

TempDir::TempDir() {
    EXPECT_TRUE(dir_.isValid());
}

ScriptedMessages::ScriptedMessages() {
    previous_ = platform::SetMessageHandler([this](const platform::MessageRequest& request) {
        asked_.push_back(request);
        if (answers_.empty()) {
            return platform::DefaultButtonOf(request);
        }
        const platform::MsgButton button = answers_.front();
        answers_.pop_front();
        return button;
    });
}

ScriptedMessages::~ScriptedMessages() {
    platform::SetMessageHandler(std::move(previous_));
}

} // namespace vexa::test

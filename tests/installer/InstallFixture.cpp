#include "tests/installer/InstallFixture.h"

#include "platform/Registry.h"
#include "platform/Trash.h"
#include "platform/XdgFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vexa::test {

void WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(data);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

::testing::AssertionResult SpeaksOfThisDesktop(const QStringList& texts) {
    static const char* const foreign[] = {"start menu", "recycle", "restart", "reboot", "scandisk", "control panel"};
    for (const QString& text : texts) {
        for (const char* word : foreign) {
            if (text.contains(QLatin1String(word), Qt::CaseInsensitive)) {
                return ::testing::AssertionFailure() << '"' << text.toStdString() << "\" speaks of " << word;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

void ClearUserFolders() {
    QDir(platform::RegistryFolder()).removeRecursively();
    QDir(platform::ApplicationsFolder()).removeRecursively();
    QDir(platform::DesktopFolder()).removeRecursively();
    QDir(platform::HomeTrashFolder()).removeRecursively();
}

InstallFixture::InstallFixture() {
    ClearUserFolders();
    for (const QString& name : installer::CopiedFiles()) {
        WriteFile(source() + name, ContentOf(name));
        if (name.endsWith(QStringLiteral(".exe"))) {
            QFile::setPermissions(source() + name, QFile::permissions(source() + name) | QFileDevice::ExeOwner);
        }
    }
}

InstallFixture::~InstallFixture() {
    ClearUserFolders();
}

installer::InstallEnvironment InstallFixture::environment() const {
    installer::InstallEnvironment environment;
    environment.sourceFolder = source();
    environment.currentFolder = target_.path();
    return environment;
}

installer::InstallOutcome InstallFixture::install(const QString& folder, bool startMenu, bool desktop,
                                                  const QString& shortcut) const {
    installer::InstallRequest request{folder, shortcut, startMenu, desktop};
    return installer::PerformInstall(request, environment(), nullptr);
}

} // namespace vexa::test

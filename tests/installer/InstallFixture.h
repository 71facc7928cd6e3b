#pragma once

#include "installer/InstallerNames.h"
#include "installer/setup/InstallSteps.h"

#include "tests/support/TestEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace vexa::test {

// A source folder holding every file setup installs (small stand-ins, the programs
// executable), and a clean registry, menu, desktop and trash for each test.
class InstallFixture {
public:
    InstallFixture();
    ~InstallFixture();

    QString source() const { return source_.path() + QLatin1Char('/'); }
    QString target(const QString& name = QString()) const { return target_.path() + QLatin1Char('/') + name; }
    static QByteArray ContentOf(const QString& name) { return "content of " + name.toUtf8(); }

    installer::InstallEnvironment environment() const;
    installer::InstallOutcome install(const QString& folder, bool startMenu = true, bool desktop = true,
                                      const QString& shortcut = QStringLiteral("Vexaview 2.2")) const;

private:
    TempDir source_;
    TempDir target_;
};

void WriteFile(const QString& path, const QByteArray& data);
QByteArray ReadFile(const QString& path);
// Clears what earlier tests left in the user's registry, menu, desktop and trash.
void ClearUserFolders();

// Whether texts a user sees speak of this desktop: no Start Menu, recycle bin, advice to restart
// the computer or tools of another system.
::testing::AssertionResult SpeaksOfThisDesktop(const QStringList& texts);

} // namespace vexa::test

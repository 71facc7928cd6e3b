#include "platform/HostLookup.h"
#include "platform/Prompt.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/gui/WidgetMessageBox.h"
#include "viewer/dialogs/AdultForm.h"
#include "viewer/mainwindow/MainForm.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/startup/TopForm.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <memory>

namespace {

// Literal in every copy of the viewer: they decide who runs.
const char* const kMutexName = "NU2gr6ea3ui4NB5VL";
const char* const kRestoreMessage = "rg2jm7re6ao7ij9eM4K";

} // namespace

int main(int argc, char** argv) {
    vexa::InitPaths(vexa::ExecutableDir());

    // A second start only asks the first copy to come forward; it opens no window and reads
    // or writes no file of the viewer's.
    platform::SingleInstance instance(QString::fromLatin1(kMutexName), QString::fromLatin1(kRestoreMessage));
    if (!instance.acquire()) {
        instance.sendRestoreRequest();
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexaview"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vexaview"));
    QApplication::setQuitOnLastWindowClosed(false); // closing the main window ends the program itself
    QIcon icon(QStringLiteral(":/icons/vexaview.png"));
    for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
        icon.addFile(QStringLiteral(":/icons/vexaview-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
    platform::InstallWidgetMessageBox();

    std::unique_ptr<vexa::TMainForm> mainForm;
    vexa::TTopForm topForm([&] { return static_cast<QWidget*>(mainForm.get()); },
                           [&] { return mainForm && mainForm->InTray(); });
    topForm.SetHiddenRestore([&] { return mainForm && mainForm->RestoreHiddenWithoutTray(); });
    QObject::connect(&instance, &platform::SingleInstance::restoreRequested, &topForm, &vexa::TTopForm::restoreRequest);

    // A desktop session ends programs with SIGTERM: leave exactly as "Exit" does. A signal that
    // comes while the main window is still being made (the first-run notice is open) closes the
    // notice and ends the program as soon as the window exists, so the settings are saved.
    // Nobody is left to answer a box on such an exit (a settings file that cannot be written
    // would otherwise hold it open): what would be asked goes to standard error instead.
    bool exitRequested = false;
    bool reportedOnExit = false;
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, &app, [&] {
        platform::SetMessageHandler([&](const platform::MessageRequest& request) {
            reportedOnExit = true;
            return platform::ReportOnStandardError(request);
        });
        if (mainForm) {
            mainForm->ExitClick();
            return;
        }
        exitRequested = true;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });

    vexa::TMainForm::Hooks hooks;
    hooks.showFirstRunNotice = [&] {
        if (!exitRequested) {
            vexa::ShowFirstRunNotice();
        }
    };
    mainForm = std::make_unique<vexa::TMainForm>(std::move(hooks));
    mainForm->show();
    if (exitRequested) {
        QTimer::singleShot(0, mainForm.get(), [&] { mainForm->ExitClick(); });
    }
    // Restore requests are taken once there is a window to restore.
    instance.listen();

    vexa::InitSockets();
    const int code = QApplication::exec();
    // Camera windows and monitor entries close their fetches while the socket window exists.
    mainForm.reset(); // saves everything on the way out
    vexa::DoneSockets();
    // A lookup thread still inside the resolver must not outlive the statics it reports to.
    platform::WaitForLookups(5000);
    return code != 0 ? code : (reportedOnExit ? 1 : 0);
}

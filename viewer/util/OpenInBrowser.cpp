#include "viewer/util/OpenInBrowser.h"

#include "platform/Browser.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>
#include <QPointer>

namespace vexa {
namespace {

QString& CachedBrowser() {
    static QString path;
    return path;
}

void SayCouldNotOpen(const QString& address, QObject* owner) {
    platform::MessageRequest request;
    request.owner = owner;
    request.caption = QStringLiteral("Vexaview");
    request.text = CouldNotOpenText(address);
    request.icon = platform::MsgIcon::Warning;
    request.selectableText = true;
    platform::ShowMessage(request);
}

} // namespace

QString CouldNotOpenText(const QString& address) {
    return QCoreApplication::translate("OpenInBrowser", "The address could not be opened: no web browser was "
                                                        "found. Copy it into a browser:\n\n%1")
        .arg(address);
}

void OpenInBrowser(const QString& address, QObject* owner) {
    // A browser would take such an "address" for one of its switches.
    if (address.startsWith(QLatin1Char('-'))) {
        return;
    }
    QString& browser = CachedBrowser();
    if (browser.isEmpty()) {
        browser = platform::FindDefaultBrowser();
    }
    if (browser.isEmpty()) {
        SayCouldNotOpen(address, owner);
        return;
    }
    // Only xdg-open tells by its exit code that it found nothing; a browser's own exit code says
    // nothing about the address, and it is not waited for.
    if (QFileInfo(browser).fileName() != QLatin1String("xdg-open")) {
        if (!platform::StartDetachedProgram(browser, {address})) {
            SayCouldNotOpen(address, owner);
        }
        return;
    }
    // The owner may be gone by the time xdg-open gives up; the box then belongs to no window.
    QPointer<QObject> guard(owner);
    platform::StartWatchedProgram(browser, {address}, [address, guard] { SayCouldNotOpen(address, guard.data()); });
}

QString BrowserPath() {
    return CachedBrowser();
}

void ResetBrowserPathForTest() {
    CachedBrowser().clear();
}

} // namespace vexa

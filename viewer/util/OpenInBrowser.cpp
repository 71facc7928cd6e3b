#include "viewer/util/OpenInBrowser.h"

#include "platform/Browser.h"

namespace vexa {
namespace {

QString& CachedBrowser() {
    static QString path;
    return path;
}

} // namespace

void OpenInBrowser(const QString& address) {
    // A browser would take such an "address" for one of its switches.
    if (address.startsWith(QLatin1Char('-'))) {
        return;
    }
    QString& browser = CachedBrowser();
    if (browser.isEmpty()) {
        browser = platform::FindDefaultBrowser();
    }
    if (!browser.isEmpty()) {
        platform::StartDetachedProgram(browser, {address});
    }
}

QString BrowserPath() {
    return CachedBrowser();
}

void ResetBrowserPathForTest() {
    CachedBrowser().clear();
}

} // namespace vexa

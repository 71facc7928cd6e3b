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

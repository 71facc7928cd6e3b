#pragma once

#include <QString>

class QObject;

namespace vexa {

// Starts the user's web browser on `address`, which it receives as its one argument whatever
// characters it holds. The browser is looked up on the first call and kept; a look-up that
// finds nothing is tried again on the next call. When nothing can open the address (no browser,
// or xdg-open finds no way to), a box owned by `owner` says so and shows the address so that it
// can be copied. An address that begins with "-" is not passed on, since the browser would read
// it as a switch.
void OpenInBrowser(const QString& address, QObject* owner = nullptr);

// The text of that box.
QString CouldNotOpenText(const QString& address);

// The browser program found so far (empty before the first successful look-up).
QString BrowserPath();

// Forgets the browser found, so that the next call looks it up again.
void ResetBrowserPathForTest();

} // namespace vexa

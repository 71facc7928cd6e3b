#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// The user's web browser on a freedesktop system.
//
// The look-up asks the desktop settings (`xdg-settings get default-web-browser`), finds the
// desktop entry it names in the XDG data folders ($XDG_DATA_HOME, then $XDG_DATA_DIRS, each with
// "applications/"), and takes the program of its `Exec` key (the first argument after the
// desktop-entry unquoting, searched on PATH when it is not absolute; see DesktopExecBrowser).
// The rest of the `Exec`
// line (switches, field codes such as %u) is not used: the browser gets the address as its
// only argument. When any of this fails, `xdg-open` from PATH stands in, which hands the address
// to whatever the desktop has configured. Nothing found gives an empty text.
QString FindDefaultBrowser();

// The program named by the `Exec` value of a desktop entry, unquoted (empty when the value is
// empty or badly quoted).
QString DesktopExecProgram(const QString& execValue);

// Every argument of an `Exec` value, unquoted (empty when it is badly quoted).
QStringList DesktopExecArguments(const QString& execValue);

// The program of an `Exec` value that can take an address as its one argument: a leading
// "env NAME=value ..." is skipped; a shell or another launcher (which would run the address
// rather than open it) gives an empty text, and so does a badly quoted value.
QString DesktopExecBrowser(const QString& execValue);

// Starts `program` with exactly `arguments` as its argument vector (no shell is involved, so
// quotes, spaces and ";" in an argument mean nothing), detached from the viewer.
bool StartDetachedProgram(const QString& program, const QStringList& arguments);

// Starts `program` like StartDetachedProgram and calls `failed` on the main thread when it cannot
// be started or ends with an exit code other than 0 (xdg-open's way of saying that the desktop
// has nothing to open an address with). The program is waited for on a thread of its own and
// never killed: a browser it runs in the foreground may outlive the viewer.
void StartWatchedProgram(const QString& program, const QStringList& arguments, std::function<void()> failed);

} // namespace platform

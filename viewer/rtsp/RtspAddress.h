#pragma once

#include <QByteArray>

namespace vexa {

// Whether the address names an RTSP stream (rtsp:// or rtsps://, any case) rather than a picture
// served over HTTP.
bool IsRtspAddress(const QByteArray& url);

// Whether the libraries were built with TLS, so rtsps:// addresses can be opened.
bool RtspsSupported();

// The address to open: the camera's user name and password, percent-encoded, placed in front
// of the host unless the address already carries its own.
QByteArray RtspAddressWithCredentials(const QByteArray& url, const QByteArray& user, const QByteArray& password);

// The host named by the address (without brackets, user name or port); empty when it names none.
QByteArray RtspHostOf(const QByteArray& url);

// The address with any user name and password taken out, for anything shown or written down.
QByteArray RtspAddressForDisplay(const QByteArray& url);

} // namespace vexa

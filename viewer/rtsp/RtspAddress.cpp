#include "viewer/rtsp/RtspAddress.h"

namespace vexa {
namespace {

// Where the authority starts (after "scheme://") and where it ends (the first '/', '?' or '#').
bool AuthorityBounds(const QByteArray& url, qsizetype& begin, qsizetype& end) {
    const qsizetype scheme = url.indexOf("://");
    if (scheme < 0) {
        return false;
    }
    begin = scheme + 3;
    end = url.size();
    for (qsizetype i = begin; i < url.size(); ++i) {
        const char c = url[i];
        if (c == '/' || c == '?' || c == '#') {
            end = i;
            break;
        }
    }
    return true;
}

} // namespace

bool IsRtspAddress(const QByteArray& url) {
    const QByteArray lower = url.trimmed().toLower();
    return lower.startsWith("rtsp://") || lower.startsWith("rtsps://");
}

QByteArray RtspAddressWithCredentials(const QByteArray& url, const QByteArray& user, const QByteArray& password) {
    qsizetype begin = 0;
    qsizetype end = 0;
    if (user.isEmpty() || !AuthorityBounds(url, begin, end) || url.mid(begin, end - begin).contains('@')) {
        return url;
    }
    // Reserved characters in the credentials would otherwise end the user name or the host.
    QByteArray info = user.toPercentEncoding();
    if (!password.isEmpty()) {
        info += ':' + password.toPercentEncoding();
    }
    return url.left(begin) + info + '@' + url.mid(begin);
}

QByteArray RtspHostOf(const QByteArray& url) {
    qsizetype begin = 0;
    qsizetype end = 0;
    if (!AuthorityBounds(url, begin, end)) {
        return {};
    }
    const qsizetype at = url.lastIndexOf('@', end - 1);
    QByteArray host = url.mid(at >= begin ? at + 1 : begin, end - (at >= begin ? at + 1 : begin));
    if (host.startsWith('[')) {
        const qsizetype close = host.indexOf(']');
        return close > 0 ? host.mid(1, close - 1) : QByteArray();
    }
    if (const qsizetype colon = host.indexOf(':'); colon >= 0) {
        host.truncate(colon);
    }
    return host;
}

QByteArray RtspAddressForDisplay(const QByteArray& url) {
    qsizetype begin = 0;
    qsizetype end = 0;
    if (!AuthorityBounds(url, begin, end)) {
        return url;
    }
    const qsizetype at = url.lastIndexOf('@', end - 1);
    if (at < begin) {
        return url;
    }
    return url.left(begin) + url.mid(at + 1);
}

} // namespace vexa

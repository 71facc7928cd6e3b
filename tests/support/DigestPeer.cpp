/*
 * Answers HTTP requests as a password-protected camera would and decides whether their credentials
 * are right. server_ hands a request to Respond, which compares a Basic line directly, or splits a
 * Digest line into parameters, recomputes the response hash and lets TakeNonce judge the nonce and
 * its count. A refused Digest request gets a 401 whose nonce is first entered in issued_, so that
 * the next request can use it. mutex_ guards issued_; the counters and switches are atomics
 * because they can be read or set from outside while requests are served.
 */
#include "tests/support/DigestPeer.h"

#include <QCryptographicHash>
#include <QList>
#include <map>

namespace vexa::test {
namespace {

// name=value pairs of an Authorization: Digest line, quotes taken off.
std::map<QByteArray, QByteArray> Params(const QByteArray& line) {
    std::map<QByteArray, QByteArray> out;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == ',')) {
            ++i;
        }
        const qsizetype eq = line.indexOf('=', i);
        if (eq < 0) {
            break;
        }
        const QByteArray name = line.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        QByteArray value;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                // A backslash is dropped and the character after it is taken as it is, so an
                // escaped quote does not end the value: "0pa\"que" on the wire becomes 0pa"que.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    ++i;
                }
                value += line[i++];
            }
            ++i;
        } else {
            const qsizetype end = line.indexOf(',', i);
            value = line.mid(i, end < 0 ? -1 : end - i).trimmed();
            i = end < 0 ? line.size() : end;
        }
        out[name] = value;
    }
    return out;
}

// SHA-256 is matched in upper or lower case, and any other name gives MD5. The result is
// lower-case hex, the form in which the inner hashes enter the outer one.
QByteArray H(const QByteArray& algorithm, const QByteArray& data) {
    return QCryptographicHash::hash(data, algorithm.toUpper() == "SHA-256" ? QCryptographicHash::Sha256
                                                                           : QCryptographicHash::Md5)
        .toHex();
}

// `name` must be given in lower case, since only the name from the request is lowered. Trimming
// also removes the \r left by splitting at \n.
QByteArray HeaderValue(const QByteArray& request, const QByteArray& name) {
    for (const QByteArray& line : request.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name) {
            return line.mid(colon + 1).trimmed();
        }
    }
    return {};
}

} // namespace

// server_ is the last member declared, so it is destroyed first, while the members its handler
// reaches through `this` still exist.
DigestPeer::DigestPeer(QByteArray user, QByteArray password, QByteArray picture, Algorithm algorithm)
    : user_(std::move(user)), password_(std::move(password)), picture_(std::move(picture)), algorithm_(algorithm),
      server_(std::make_unique<ScriptedServer>([this](const QByteArray& request) { return Respond(request); })) {}

// `nc` must be eight hex digits and above the highest count stored for the nonce; gaps are
// allowed. With nonceUses_ at 2, counts 1 and 2 pass, while 3 sets `stale` and leaves the stored
// count alone.
bool DigestPeer::TakeNonce(const QByteArray& nonce, const QByteArray& nc, bool& stale) {
    bool ok = false;
    const unsigned count = nc.toUInt(&ok, 16);
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto it = issued_.find(nonce);
    if (!ok || nc.size() != 8 || it == issued_.end() || count <= it->second) {
        return false;
    }
    if (static_cast<int>(count) > nonceUses_.load()) {
        stale = true;
        return false;
    }
    it->second = count;
    return true;
}

QByteArray DigestPeer::Respond(const QByteArray& request) {
    const QByteArray method = request.left(request.indexOf(' '));
    const QByteArray authorization = HeaderValue(request, "authorization");
    const QByteArray ok = "HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(picture_.size()) +
                          "\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n" + picture_;
    if (basicOnly_) {
        if (authorization == "Basic " + (user_ + ':' + password_).toBase64()) {
            ++accepted_;
            return ok;
        }
        return "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"cams\"\r\nContent-Length: 0\r\n\r\n";
    }
    bool stale = false;
    if (authorization.toLower().startsWith("digest ")) {
        std::map<QByteArray, QByteArray> p = Params(authorization.mid(7));
        const QByteArray algorithm = p.count("algorithm") ? p["algorithm"] : QByteArray("MD5");
        const QByteArray ha1 = H(algorithm, p["username"] + ':' + p["realm"] + ':' + password_);
        const QByteArray ha2 = H(algorithm, method + ':' + p["uri"]);
        const QByteArray expected =
            H(algorithm, ha1 + ':' + p["nonce"] + ':' + p["nc"] + ':' + p["cnonce"] + ':' + p["qop"] + ':' + ha2);
        // The target lies between the first two spaces: in "GET /a.jpg HTTP/1.0" it starts at 4
        // and is 10 - 3 - 1 = 6 long.
        const QByteArray target =
            request.mid(method.size() + 1, request.indexOf(' ', method.size() + 1) - method.size() - 1);
        // TakeNonce must stay last: it stores the count, so a request that fails an earlier test
        // does not use that count up. It also means `stale` is reported only to a client whose
        // password was right.
        if (p["username"] == user_ && p["realm"] == "cams" && p["qop"] == "auth" && p["uri"] == target &&
            p["opaque"] == "0pa\"que" && p["response"] == expected && TakeNonce(p["nonce"], p["nc"], stale)) {
            ++accepted_;
            return ok;
        }
    }
    // A fresh nonce each time, with capitals, so a client that alters the nonce fails.
    const QByteArray nonce = "n0nce-Ab" + QByteArray::number(++nonces_);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Starting at 0 makes 1 the first count that passes and refuses a count of 0.
        issued_[nonce] = 0;
    }
    QByteArray common = "realm=\"cams\", qop=\"auth\", nonce=\"" + nonce + "\", opaque=\"0pa\\\"que\"";
    if (stale) {
        common += ", stale=true";
    }
    QByteArray challenges;
    if (algorithm_ != Algorithm::Md5) {
        challenges += "WWW-Authenticate: Digest " + common + ", algorithm=SHA-256\r\n";
    }
    if (algorithm_ != Algorithm::Sha256) {
        challenges += "WWW-Authenticate: Digest " + common + ", algorithm=MD5\r\n";
    }
    return "HTTP/1.0 401 Unauthorized\r\n" + challenges + "Content-Length: 0\r\n\r\n";
}

} // namespace vexa::test

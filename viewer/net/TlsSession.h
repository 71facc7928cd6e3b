#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace vexa {

// The client side of one TLS connection (1.2 or 1.3), kept entirely in memory: the engine
// moves the encrypted bytes between the socket and the session with its own non-blocking
// reads and writes, so the socket's readiness messages keep their meaning.
//
// Trust is decided after the handshake and before any request byte is sent: a certificate
// the system's store vouches for, for the name asked for, is trusted; any other one only
// when its SHA-256 fingerprint equals the one the user pinned for the camera. A pin always
// wins: a certificate that differs from it is refused even if the store vouches for it. The
// store is read once per process, when the first certificate without a pin is checked.
class TlsSession {
public:
    enum class Step { NeedIo, Done, Failed };
    enum class Trust { Trusted, Untrusted, Changed };

    // A session for the host name of the address (sent as SNI unless it is an IP literal).
    // Null with a reason when OpenSSL cannot make one.
    static std::unique_ptr<TlsSession> Create(const QByteArray& hostName, QString& error);
    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    // Bytes read from the socket.
    void Feed(const char* data, std::size_t size);
    // Bytes to write to the socket; empty when there are none.
    QByteArray TakeOutgoing();

    // Drives the handshake with what was fed so far; NeedIo until it is complete.
    Step Handshake();

    // After the handshake: the verdict, given the pinned fingerprint (empty when none).
    Trust Verify(const QByteArray& pinnedFingerprint) const;
    // The peer's leaf certificate: SHA-256 of its DER bytes, lower-case hex.
    QByteArray PeerFingerprint() const;

    // Encrypts request bytes (collected by TakeOutgoing). False on a broken session.
    bool Write(const QByteArray& plain);

    // Decrypted bytes available from what was fed; an empty array when more input is needed.
    // `closed` turns true once the peer ended the stream cleanly, `failed` on a broken one.
    QByteArray Read(bool& closed, bool& failed);

    // The last failure in words (never a secret).
    QString ErrorText() const { return error_; }

private:
    struct Handles;
    explicit TlsSession(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> h_;
    QString error_;
};

} // namespace vexa

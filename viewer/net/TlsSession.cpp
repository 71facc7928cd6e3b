#include "viewer/net/TlsSession.h"

#include <arpa/inet.h>
#include <array>
#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace vexa {
namespace {

QString LastOpenSslError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) {
        return QStringLiteral("connection failed");
    }
    std::array<char, 256> text{};
    ERR_error_string_n(code, text.data(), text.size());
    return QString::fromLatin1(text.data());
}

// Chains are checked in Verify, where the pin is known: a pinned camera never needs the store.
int CheckChainLater(X509_STORE_CTX*, void*) {
    return 1;
}

// One context for the program. It holds no certificate store, so making it costs next to nothing.
SSL_CTX* SharedContext() {
    static SSL_CTX* ctx = [] {
        SSL_CTX* c = SSL_CTX_new(TLS_client_method());
        if (c != nullptr) {
            SSL_CTX_set_min_proto_version(c, TLS1_2_VERSION);
            // The verdict is read after the handshake, so an unverifiable certificate can still
            // be shown and pinned by the user.
            SSL_CTX_set_verify(c, SSL_VERIFY_NONE, nullptr);
            SSL_CTX_set_cert_verify_callback(c, CheckChainLater, nullptr);
        }
        return c;
    }();
    return ctx;
}

// The system's certificate store, read once per process and only when a certificate without a
// pin must be checked: reading it costs more than a whole handshake.
X509_STORE* SystemStore() {
    static X509_STORE* store = [] {
        X509_STORE* s = X509_STORE_new();
        if (s != nullptr && X509_STORE_set_default_paths(s) != 1) {
            ERR_clear_error(); // a missing store vouches for nothing
        }
        return s;
    }();
    return store;
}

// Whether the store vouches for the peer's chain and for the name or address asked for, with the
// checks a TLS client makes of a server.
bool StoreVouches(SSL* ssl) {
    X509* peer = SSL_get0_peer_certificate(ssl);
    X509_STORE* store = peer != nullptr ? SystemStore() : nullptr;
    if (store == nullptr) {
        return false;
    }
    const std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> check(X509_STORE_CTX_new(),
                                                                                X509_STORE_CTX_free);
    if (!check || X509_STORE_CTX_init(check.get(), store, peer, SSL_get_peer_cert_chain(ssl)) != 1) {
        ERR_clear_error();
        return false;
    }
    X509_STORE_CTX_set_default(check.get(), "ssl_server");
    X509_VERIFY_PARAM_set1(X509_STORE_CTX_get0_param(check.get()), SSL_get0_param(ssl));
    const bool vouched = X509_verify_cert(check.get()) == 1;
    ERR_clear_error();
    return vouched;
}

} // namespace

struct TlsSession::Handles {
    SSL* ssl = nullptr;
    BIO* in = nullptr;  // what came from the socket (owned by ssl)
    BIO* out = nullptr; // what goes to the socket (owned by ssl)
    ~Handles() {
        if (ssl != nullptr) {
            SSL_free(ssl);
        }
    }
};

TlsSession::TlsSession(std::unique_ptr<Handles> handles) : h_(std::move(handles)) {}
TlsSession::~TlsSession() = default;

std::unique_ptr<TlsSession> TlsSession::Create(const QByteArray& hostName, QString& error) {
    SSL_CTX* ctx = SharedContext();
    if (ctx == nullptr) {
        error = LastOpenSslError();
        return nullptr;
    }
    auto h = std::make_unique<Handles>();
    h->ssl = SSL_new(ctx);
    h->in = BIO_new(BIO_s_mem());
    h->out = BIO_new(BIO_s_mem());
    if (h->ssl == nullptr || h->in == nullptr || h->out == nullptr) {
        BIO_free(h->in);
        BIO_free(h->out);
        h->in = h->out = nullptr;
        error = LastOpenSslError();
        return nullptr;
    }
    BIO_set_mem_eof_return(h->in, -1); // an empty input buffer means "more to come"
    SSL_set_bio(h->ssl, h->in, h->out);
    SSL_set_connect_state(h->ssl);

    QByteArray name = hostName;
    if (name.startsWith('[') && name.endsWith(']')) {
        name = name.mid(1, name.size() - 2);
    }
    std::array<unsigned char, 16> parsed{};
    const bool literal = inet_pton(AF_INET, name.constData(), parsed.data()) == 1 ||
                         inet_pton(AF_INET6, name.constData(), parsed.data()) == 1;
    if (literal) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(h->ssl), name.constData());
    } else {
        SSL_set_tlsext_host_name(h->ssl, name.constData());
        SSL_set1_host(h->ssl, name.constData());
    }
    return std::unique_ptr<TlsSession>(new TlsSession(std::move(h)));
}

void TlsSession::Feed(const char* data, std::size_t size) {
    while (size > 0) {
        const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 30));
        const int written = BIO_write(h_->in, data, chunk);
        if (written <= 0) {
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

QByteArray TlsSession::TakeOutgoing() {
    QByteArray out;
    const auto pending = BIO_ctrl_pending(h_->out);
    if (pending == 0) {
        return out;
    }
    out.resize(static_cast<qsizetype>(pending));
    const int got = BIO_read(h_->out, out.data(), static_cast<int>(out.size()));
    out.resize(got > 0 ? got : 0);
    return out;
}

TlsSession::Step TlsSession::Handshake() {
    ERR_clear_error();
    const int rc = SSL_do_handshake(h_->ssl);
    if (rc == 1) {
        return Step::Done;
    }
    const int reason = SSL_get_error(h_->ssl, rc);
    if (reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE) {
        return Step::NeedIo;
    }
    error_ = LastOpenSslError();
    return Step::Failed;
}

TlsSession::Trust TlsSession::Verify(const QByteArray& pinnedFingerprint) const {
    if (!pinnedFingerprint.isEmpty()) {
        return PeerFingerprint() == pinnedFingerprint.toLower() ? Trust::Trusted : Trust::Changed;
    }
    return StoreVouches(h_->ssl) ? Trust::Trusted : Trust::Untrusted;
}

QByteArray TlsSession::PeerFingerprint() const {
    X509* peer = SSL_get0_peer_certificate(h_->ssl);
    if (peer == nullptr) {
        return {};
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (X509_digest(peer, EVP_sha256(), digest.data(), &length) != 1) {
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(digest.data()), static_cast<qsizetype>(length)).toHex();
}

bool TlsSession::Write(const QByteArray& plain) {
    if (plain.isEmpty()) {
        return true;
    }
    ERR_clear_error();
    // Memory output never blocks, so one call takes everything.
    const int rc = SSL_write(h_->ssl, plain.constData(), static_cast<int>(plain.size()));
    if (rc == plain.size()) {
        return true;
    }
    error_ = LastOpenSslError();
    return false;
}

QByteArray TlsSession::Read(bool& closed, bool& failed) {
    closed = false;
    failed = false;
    QByteArray out;
    std::array<char, 16384> buffer{};
    for (;;) {
        ERR_clear_error();
        const int rc = SSL_read(h_->ssl, buffer.data(), static_cast<int>(buffer.size()));
        if (rc > 0) {
            out.append(buffer.data(), rc);
            continue;
        }
        const int reason = SSL_get_error(h_->ssl, rc);
        if (reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE) {
            return out;
        }
        if (reason == SSL_ERROR_ZERO_RETURN) {
            closed = true;
            return out;
        }
        error_ = LastOpenSslError();
        failed = true;
        return out;
    }
}

} // namespace vexa

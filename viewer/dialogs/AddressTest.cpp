#include "viewer/dialogs/AddressTest.h"

#include "viewer/feed/PictureBody.h"
#include "viewer/imaging/JpegCodec.h"
#include "viewer/net/HttpEngine.h"

#include <QTimer>

namespace vexa {
namespace {

// Enough of a body to tell a stream or a page from a picture.
constexpr qint64 kPeekBytes = 512;

const QByteArray& BodyOf(const THttpCli& fetch) {
    static const QByteArray none;
    const auto* body = qobject_cast<const PictureBody*>(fetch.Body.get());
    return body != nullptr ? body->Bytes() : none;
}

// A multipart stream starts with its boundary line, after at most a line break.
bool LooksLikeStream(const QByteArray& head) {
    const QByteArray start = head.trimmed();
    return start.startsWith("--") && start.toLower().contains("content-type:");
}

bool LooksLikeWebPage(const QByteArray& head) {
    const QByteArray start = head.trimmed().left(256).toLower();
    return start.startsWith("<!doctype html") || start.startsWith("<html") || start.contains("<html") ||
           start.startsWith("<?xml") || start.startsWith("<head");
}

QString SizeText(qint64 bytes) {
    if (bytes < 1024 * 1024) {
        return QString::asprintf("%.1f KB", bytes / 1024.0);
    }
    return QString::asprintf("%.1f MB", bytes / (1024.0 * 1024.0));
}

QString WithHint(const QString& status, const QString& hint) {
    return status.isEmpty() ? hint : status + QStringLiteral(" — ") + hint;
}

} // namespace

QString AddressTestText(const AddressTestResult& r) {
    if (r.stream) {
        const QString size = r.width > 0 ? QStringLiteral(" of %1 × %2 pixels").arg(r.width).arg(r.height) : QString();
        return QStringLiteral("a stream — the address gives a moving stream of pictures%1; the camera window shows it "
                              "live.")
            .arg(size);
    }
    if (r.ok()) {
        const QString age = r.ageOffset == kAgeNotMeasured || r.ageOffset == kAgeUnknown
                                ? QStringLiteral("age unknown (the server does not date it)")
                                : QStringLiteral("age %1").arg(AgeText(false, r.ageOffset));
        return QStringLiteral("Picture %1 × %2 pixels, %3, %4.").arg(r.width).arg(r.height).arg(SizeText(r.bytes), age);
    }
    if (r.timedOut) {
        return WithHint(QStringLiteral("timeout"), QStringLiteral("no answer within %1 seconds: the camera may be off, "
                                                                  "or something on the way drops the connection.")
                                                       .arg(r.timeoutSeconds));
    }
    switch (r.status) {
    case kStatusNone:
        return WithHint(QStringLiteral("no answer"), QStringLiteral("the server closed the connection without an "
                                                                    "HTTP answer. Is this the camera's web port?"));
    case kStatusNetworkDown:
        return WithHint(QStringLiteral("no internet"), QStringLiteral("the network is down or cannot be reached."));
    case kStatusNoSuchHost:
        return WithHint(QStringLiteral("bad URL server"),
                        QStringLiteral("the server's name does not resolve. Check its spelling."));
    case kStatusUntrusted:
        return WithHint(QStringLiteral("untrusted certificate"),
                        QStringLiteral("nobody vouches for the camera's certificate; trust it in the camera window "
                                       "once you have checked it."));
    case kStatusCertChanged:
        return WithHint(QStringLiteral("certificate changed"),
                        QStringLiteral("the camera shows another certificate than the one you trusted."));
    case kStatusTlsFailed:
        return WithHint(QStringLiteral("secure connection failed"),
                        QStringLiteral("no secure connection could be made; does the camera speak https?"));
    case kStatusHeaderTooLarge:
        return WithHint(QStringLiteral("header too large"),
                        QStringLiteral("the server's answer does not look like a camera's."));
    case kStatusRefused:
        return WithHint(QStringLiteral("connection refused"),
                        QStringLiteral("nothing takes connections at this port. Check the port number in the "
                                       "address, and that the camera is on."));
    case kStatusUnreachable:
        return WithHint(QStringLiteral("host unreachable"),
                        QStringLiteral("there is no route to the camera's network."));
    case kStatusConnectFailed:
        return WithHint(QStringLiteral("connect failed"), QStringLiteral("the camera could not be reached."));
    case 301:
    case 302:
        return WithHint(QStringLiteral("relocated"), QStringLiteral("the picture has moved to another address."));
    case 401:
    case 402:
    case 403:
        return WithHint(QStringLiteral("bad password"),
                        QStringLiteral("the camera refused the user name or password (HTTP %1).").arg(r.status));
    case 404:
        return WithHint(QStringLiteral("bad URL path"), QStringLiteral("the server has no file at this path."));
    default:
        break;
    }
    if (r.status > 599) {
        return WithHint(QStringLiteral("not reached"),
                        QStringLiteral("the camera could not be reached (code %1).").arg(r.status));
    }
    if (r.status >= 300) {
        return WithHint(QStringLiteral("HTTP %1").arg(r.status),
                        QStringLiteral("the server answered %1 instead of a picture.").arg(r.status));
    }
    if (r.webPage) {
        return WithHint(QStringLiteral("not a picture"), QStringLiteral("the address gives a web page. Use the address "
                                                                        "of the picture itself (in a browser: "
                                                                        "Copy Image Address)."));
    }
    if (r.bytes <= 0) {
        return WithHint(QStringLiteral("bad image"), QStringLiteral("the server sent no picture."));
    }
    return WithHint(QStringLiteral("not a picture"),
                    QStringLiteral("the answer is not a JPEG picture (%1).").arg(r.decodeError));
}

AddressTest::AddressTest(QObject* parent) : QObject(parent), FetchOwner(Kind::Monitor) {
    tick_ = new QTimer(this);
    tick_->setInterval(1000);
    connect(tick_, &QTimer::timeout, this, [this] { TickFetches(); });
}

AddressTest::~AddressTest() = default;

void AddressTest::Start(const FetchSource& camera, const FetchSettings& settings) {
    Cancel();
    // Each test stands alone: the address typed now is looked up afresh and its picture asked
    // for unconditionally, whatever an earlier test found.
    AddressCache = {};
    LastKnownModified = 0;
    Digest.Forget();
    running_ = true;
    peeked_ = false;
    timeoutSeconds_ = settings.FetchTimeout;
    tick_->start();
    StartNewFetch(camera, settings);
}

void AddressTest::Cancel() {
    ++generation_;
    running_ = false;
    tick_->stop();
    CloseAllFetches();
}

// In memory: a trial needs no file.
std::unique_ptr<QIODevice> AddressTest::NewBody(THttpCli&) {
    return std::make_unique<PictureBody>();
}

void AddressTest::FetchProgress(THttpCli& fetch) {
    if (peeked_ || !running_ || fetch.Received < kPeekBytes || !fetch.Body) {
        return;
    }
    // A stream never ends by itself: tell it by its first bytes.
    peeked_ = true;
    if (LooksLikeStream(BodyOf(fetch).left(kPeekBytes))) {
        AddressTestResult result;
        result.status = fetch.Status;
        result.stream = true;
        result.bytes = fetch.Received;
        End(result);
    }
}

void AddressTest::FetchFinished(THttpCli& fetch) {
    if (!running_) {
        return;
    }
    AddressTestResult result;
    result.status = fetch.Status;
    result.bytes = fetch.Received;
    result.ageOffset = fetch.AgeOffset;
    if (fetch.Status >= 200 && fetch.Status < 300 && fetch.Received > 0) {
        const QByteArray& body = BodyOf(fetch);
        const QByteArray head = body.left(kPeekBytes);
        result.stream = LooksLikeStream(head);
        result.webPage = !result.stream && LooksLikeWebPage(head);
        if (!result.stream && !result.webPage) {
            const DecodeResult decoded = DecodeJpeg(body);
            if (decoded.ok()) {
                result.width = decoded.picture.width;
                result.height = decoded.picture.height;
            } else {
                result.decodeError = decoded.error;
            }
        }
    }
    End(result);
}

void AddressTest::FetchFrame(THttpCli& fetch, const QByteArray& frame) {
    if (!running_) {
        return;
    }
    AddressTestResult result;
    result.status = fetch.Status;
    result.stream = true;
    result.bytes = frame.size();
    const DecodeResult decoded = DecodeJpeg(frame);
    if (decoded.ok()) {
        result.width = decoded.picture.width;
        result.height = decoded.picture.height;
    }
    End(result);
}

void AddressTest::FetchTimedOut(THttpCli& fetch) {
    if (!running_) {
        return;
    }
    AddressTestResult result;
    result.status = fetch.Status;
    result.timedOut = true;
    result.timeoutSeconds = timeoutSeconds_;
    End(result);
}

void AddressTest::End(const AddressTestResult& result) {
    running_ = false;
    tick_->stop();
    // Called from inside the engine: the fetch is let go of, and the result told, afterwards.
    QTimer::singleShot(0, this, [this, result, generation = generation_] {
        if (generation != generation_) {
            return;
        }
        CloseAllFetches();
        emit finished(result);
    });
}

} // namespace vexa

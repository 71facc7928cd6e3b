#include "tools/vexa-fetch/FetchTool.h"

#include "viewer/net/FetchFailure.h"
#include "viewer/net/FetchOwner.h"
#include "viewer/net/HttpDate.h"
#include "viewer/net/HttpEngine.h"
#include "viewer/paths/AppPaths.h"
#include "viewer/rtsp/RtspAddress.h"
#include "viewer/util/Fingerprint.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace vexa {
namespace {

constexpr const char* kUsage =
    "usage: vexa-fetch [--user U] [--password P] [--proxy ADDR] [--proxy-port PORT]\n"
    "                  [--if-modified-since \"Sun, 06 Nov 1994 08:49:37\"] [--timeout SECONDS]\n"
    "                  [--trust SHA256-FINGERPRINT] [--transport auto|tcp|udp] [-o FILE] [--frames K] URL\n"
    "A stream of pictures gives its first complete picture as FILE; with --frames K the first K\n"
    "pictures as FILE-0001.jpg, FILE-0002.jpg, ... (a .jpg ending of FILE is left out).\n"
    "An rtsp:// or rtsps:// URL gives one decoded frame, written to FILE as a JPEG.\n";

const char* StateName(int state) {
    static const char* const names[] = {"created",        "resolving", "connecting", "awaiting header",
                                        "receiving body", "rejected",  "closed"};
    return state >= 0 && state <= 6 ? names[state] : "?";
}

QByteArray DateText(platform::DateTime value) {
    return value == 0 ? QByteArray("none") : FormatHttpDate(value);
}

// The minimal owner: prints every notification and ends the event loop with the result.
class ToolOwner : public FetchOwner {
public:
    ToolOwner(QString output, int frames)
        : FetchOwner(Kind::Monitor), output_(std::move(output)), wantedFrames_(frames) {}

    int exitCode = -1;

protected:
    void FetchStateChanged(THttpCli& f) override { std::printf("state %d %s\n", f.State, StateName(f.State)); }
    void FetchHeaderDone(THttpCli& f) override {
        std::printf("header status %d\n", f.Status);
        std::printf("header content-length %lld\n", static_cast<long long>(f.ContentLength));
        std::printf("header date %s\n", DateText(f.ServerDate).constData());
        std::printf("header last-modified %s\n", DateText(f.LastModified).constData());
    }
    void FetchProgress(THttpCli& f) override {
        if (f.ContentLength > 0) {
            std::printf("progress %d of %lld\n", f.Received, static_cast<long long>(f.ContentLength));
        } else {
            std::printf("progress %d\n", f.Received);
        }
    }
    void FetchFrame(THttpCli& f, const QByteArray& frame) override {
        if (exitCode >= 0) {
            return;
        }
        std::printf("frame %d bytes %lld\n", f.Frames, static_cast<long long>(frame.size()));
        if (!output_.isEmpty() && !WriteFile(FramePath(f.Frames), frame)) {
            outcome_ = QStringLiteral("%1 not written: cannot write it").arg(FramePath(f.Frames));
            End(f, 1);
            return;
        }
        frameBytes_ += frame.size();
        if (f.Frames >= wantedFrames_) {
            End(f, 0);
        }
    }
    void FetchFinished(THttpCli& f) override {
        if (f.Stream || f.Frames > 0) {
            StreamEnded(f, f.BodyTooLarge ? QStringLiteral("bad image") : QStringLiteral("stream ended"), 0);
            return;
        }
        if (f.Status == kStatusUntrusted || f.Status == kStatusCertChanged) {
            // The fingerprint is public (the server shows it to anyone); printing it lets the
            // user compare it with the camera's and pass it back with --trust.
            std::printf("certificate %s sha256 %s\n", f.Status == kStatusUntrusted ? "not trusted" : "changed",
                        f.PeerFingerprint.constData());
            if (!output_.isEmpty()) {
                outcome_ = QStringLiteral("%1 left as it was: certificate not trusted").arg(output_);
            }
            End(f, 1);
            return;
        }
        if (const QString failure = FetchFailureText(f.Status); !failure.isEmpty()) {
            std::printf("failed %s\n", qPrintable(failure));
        }
        if (!output_.isEmpty()) {
            // Only a whole picture body replaces the file: the picture kept from an earlier run
            // must survive a 304, an error page, a failed lookup or a body cut short.
            const QString unfit = UnfitBody(f);
            if (!unfit.isEmpty()) {
                outcome_ = QStringLiteral("%1 left as it was: %2").arg(output_, unfit);
            } else if (!KeepBody(f.TempFile)) {
                outcome_ = QStringLiteral("%1 left as it was: cannot write it").arg(output_);
            }
        }
        End(f, 0);
    }
    void FetchTimedOut(THttpCli& f) override {
        std::printf("timeout\n");
        if (f.Stream) {
            StreamEnded(f, QStringLiteral("timed out"), 1);
            return;
        }
        if (!output_.isEmpty()) {
            outcome_ = QStringLiteral("%1 left as it was: timed out").arg(output_);
        }
        End(f, 1);
    }

private:
    void End(THttpCli& f, int code) {
        if (exitCode >= 0) {
            return;
        }
        // For a stream the bytes are those of the pictures written, not of the whole stream.
        const long long bytes = f.Stream ? frameBytes_ : f.Received;
        // The last line tells a script at once whether -o replaced the file.
        if (outcome_.isEmpty()) {
            std::printf("status %d bytes %lld\n", f.Status, bytes);
        } else {
            std::printf("status %d bytes %lld; %s\n", f.Status, bytes, qPrintable(outcome_));
        }
        std::fflush(stdout);
        exitCode = code;
        if (f.Stream && f.State != fsClosed) {
            CloseFetch(f); // a stream does not end by itself
        }
        QCoreApplication::exit(code);
    }

    // A stream that ended before the pictures asked for came.
    void StreamEnded(THttpCli& f, const QString& why, int code) {
        const int got = f.Frames;
        if (got == 0) {
            outcome_ = output_.isEmpty() ? QStringLiteral("no picture: %1").arg(why)
                                         : QStringLiteral("%1 left as it was: %2").arg(FramePath(1), why);
        } else {
            outcome_ = QStringLiteral("%1 of %2 pictures: %3").arg(got).arg(wantedFrames_).arg(why);
        }
        End(f, code);
    }

    QString FramePath(int number) const {
        if (!numbered_) {
            return output_;
        }
        QString base = output_;
        if (base.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)) {
            base.chop(4);
        }
        return QStringLiteral("%1-%2.jpg").arg(base).arg(number, 4, 10, QLatin1Char('0'));
    }

    static bool WriteFile(const QString& path, const QByteArray& data) {
        QSaveFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit();
    }

    // Why the fetch brought no picture to keep; empty when it did.
    static QString UnfitBody(const THttpCli& f) {
        if (f.BodyTooLarge) {
            return QStringLiteral("body too large");
        }
        if (f.BodyMalformed) {
            return QStringLiteral("bad body");
        }
        if (QString failure = FetchFailureText(f.Status); !failure.isEmpty()) {
            return failure;
        }
        if (f.State != fsReceivingBody || f.Status < 200 || f.Status > 299) {
            return f.Status == kStatusNone ? QStringLiteral("no status line") : QStringLiteral("no picture body");
        }
        if ((f.ContentLength > 0 && f.Received < f.ContentLength) || (f.Chunked && !f.Chunked->complete())) {
            return QStringLiteral("body cut short");
        }
        return {};
    }

    // Copies the body file over the output in one step, so a failed write leaves the old one.
    bool KeepBody(const QString& body) const {
        QFile in(body);
        QSaveFile out(FramePath(1)); // with --frames, a still picture is the first of them
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
            return false;
        }
        char buffer[65536];
        for (qint64 n; (n = in.read(buffer, sizeof(buffer))) > 0;) {
            if (out.write(buffer, n) != n) {
                return false;
            }
        }
        return in.atEnd() && out.commit();
    }

public:
    bool numbered_ = false; // --frames given: FILE-0001.jpg and so on

private:
    QString output_;
    int wantedFrames_ = 1;
    long long frameBytes_ = 0;
    QString outcome_; // what became of the output file, when it was not written
};

bool ParseSeconds(const QString& text, int& out) {
    bool ok = false;
    out = text.toInt(&ok);
    return ok && out >= 0;
}

} // namespace

int RunFetchTool(const QStringList& arguments, const RtspFetchRunner& rtsp) {
    FetchSource source;
    FetchSettings settings;
    QString output;
    platform::DateTime ifModifiedSince = 0;
    QString url;
    RtspTransport transport = RtspTransport::Auto;
    int frames = 1;
    bool numbered = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (arg == "--user" && hasValue) {
            source.UserID = arguments[++i].toUtf8();
        } else if (arg == "--password" && hasValue) {
            source.Password = arguments[++i].toUtf8();
        } else if (arg == "--proxy" && hasValue) {
            settings.Proxy.Proxy = arguments[++i].toUtf8();
        } else if (arg == "--proxy-port" && hasValue) {
            settings.Proxy.ProxyPort = arguments[++i].toUtf8();
        } else if (arg == "--if-modified-since" && hasValue) {
            // The header reader wants a blank after the time.
            ifModifiedSince = ParseHttpDate((arguments[++i].toUtf8() + " GMT").toStdString());
            if (ifModifiedSince == 0) {
                std::fprintf(stderr, "vexa-fetch: unreadable date: %s\n%s", qPrintable(arguments[i]), kUsage);
                return 2;
            }
        } else if (arg == "--timeout" && hasValue) {
            if (!ParseSeconds(arguments[++i], settings.FetchTimeout)) {
                std::fprintf(stderr, "vexa-fetch: bad time-out: %s\n%s", qPrintable(arguments[i]), kUsage);
                return 2;
            }
        } else if (arg == "--trust" && hasValue) {
            source.PinnedFingerprint = NormalisedFingerprint(arguments[++i].toLatin1());
            if (source.PinnedFingerprint.isEmpty()) {
                std::fprintf(stderr, "vexa-fetch: not a SHA-256 fingerprint: %s\n%s", qPrintable(arguments[i]), kUsage);
                return 2;
            }
        } else if (arg == "--transport" && hasValue) {
            const std::optional<RtspTransport> parsed = ParseRtspTransport(arguments[++i].toLatin1());
            if (!parsed) {
                std::fprintf(stderr, "vexa-fetch: transport is auto, tcp or udp: %s\n%s", qPrintable(arguments[i]),
                             kUsage);
                return 2;
            }
            transport = *parsed;
        } else if (arg == "--frames" && hasValue) {
            bool ok = false;
            frames = arguments[++i].toInt(&ok);
            if (!ok || frames < 1 || frames > 9999) {
                std::fprintf(stderr, "vexa-fetch: --frames wants 1 to 9999: %s\n%s", qPrintable(arguments[i]), kUsage);
                return 2;
            }
            numbered = true;
        } else if (arg == "-o" && hasValue) {
            output = arguments[++i];
        } else if (!arg.startsWith('-') && url.isEmpty()) {
            url = arg;
        } else {
            std::fprintf(stderr, "vexa-fetch: unexpected argument: %s\n%s", qPrintable(arg), kUsage);
            return 2;
        }
    }
    if (url.isEmpty()) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    source.URL = url.toUtf8();
    if (IsRtspAddress(source.URL)) {
        RtspRequest request;
        request.url = source.URL;
        request.user = source.UserID;
        request.password = source.Password;
        request.transport = transport;
        request.timeoutSeconds = settings.FetchTimeout;
        return rtsp(request, output);
    }

    // The temporary body file lives in a private folder that goes with the run.
    QTemporaryDir data;
    if (!data.isValid()) {
        std::fprintf(stderr, "vexa-fetch: no temporary folder\n");
        return 2;
    }
    InitPaths(data.path());
    InitSockets();
    int code = 0;
    {
        ToolOwner owner(output, frames);
        owner.numbered_ = numbered;
        owner.LastKnownModified = ifModifiedSince;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&owner] { owner.TickFetches(); });
        tick.start(1000);
        owner.StartNewFetch(source, settings);
        if (owner.exitCode < 0) {
            code = QCoreApplication::exec();
        } else {
            code = owner.exitCode;
        }
    }
    DoneSockets();
    return code;
}

} // namespace vexa

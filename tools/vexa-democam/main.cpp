// The demo camera: a webcam of our own on 127.0.0.1, so a new user sees a live picture without
// any network.
//   vexa-democam [--port N] [--interval SECONDS] [--credentials USER:PASSWORD | --credentials-file FILE]
//                [--login-delay MS]
// After a failed login, a client's next one waits --login-delay milliseconds (250), twice as
// long after each further failure, up to 4 seconds.
// SIGUSR1 makes the next request get a new picture (for tests that drive the camera).
#include "tools/vexa-democam/DemoServer.h"

#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_wakePipe[2] = {-1, -1};

void OnNextPicture(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(g_wakePipe[1], &byte, 1);
    errno = saved;
}

int Usage(const QString& problem) {
    std::fprintf(stderr,
                 "vexa-democam: %s\n"
                 "usage: vexa-democam [--port N] [--interval SECONDS] "
                 "[--credentials USER:PASSWORD | --credentials-file FILE] [--login-delay MS]\n",
                 qPrintable(problem));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    vexa::democam::ServerOptions options;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (i + 1 >= args.size()) {
            return Usage(QStringLiteral("%1 needs a value").arg(arg));
        }
        const QString value = args[++i];
        bool ok = false;
        if (arg == QLatin1String("--port")) {
            const uint port = value.toUInt(&ok);
            if (!ok || port > 65535) {
                return Usage(QStringLiteral("bad port %1").arg(value));
            }
            options.port = static_cast<quint16>(port);
        } else if (arg == QLatin1String("--interval")) {
            options.interval = value.toInt(&ok);
            if (!ok || options.interval < 0 || options.interval > 86400) {
                return Usage(QStringLiteral("bad interval %1").arg(value));
            }
        } else if (arg == QLatin1String("--login-delay")) {
            options.loginDelayMs = value.toLongLong(&ok);
            if (!ok || options.loginDelayMs < 1 || options.loginDelayMs > 60000) {
                return Usage(QStringLiteral("bad login delay %1").arg(value));
            }
        } else if (arg == QLatin1String("--credentials")) {
            options.credentials = value.toUtf8();
        } else if (arg == QLatin1String("--credentials-file")) {
            QFile file(value);
            if (!file.open(QIODevice::ReadOnly)) {
                return Usage(QStringLiteral("cannot read %1: %2").arg(value, file.errorString()));
            }
            options.credentials = file.readLine().trimmed();
        } else {
            return Usage(QStringLiteral("unknown option %1").arg(arg));
        }
        if ((arg == QLatin1String("--credentials") || arg == QLatin1String("--credentials-file")) &&
            options.credentials.indexOf(':') <= 0) {
            return Usage(QStringLiteral("credentials must read USER:PASSWORD"));
        }
    }

    vexa::democam::DemoServer server(options);
    QString error;
    if (!server.Listen(error)) {
        std::fprintf(stderr, "vexa-democam: %s\n", qPrintable(error));
        return 3;
    }

    if (pipe2(g_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("vexa-democam: pipe");
        return 1;
    }
    QSocketNotifier wake(g_wakePipe[0], QSocketNotifier::Read);
    QObject::connect(&wake, &QSocketNotifier::activated, &server, [&server] {
        char buffer[64];
        while (read(g_wakePipe[0], buffer, sizeof buffer) > 0) {
        }
        server.NextPicture();
    });
    struct sigaction action {};
    action.sa_handler = &OnNextPicture;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);

    std::printf("vexa-democam: serving http://127.0.0.1:%u/cam.jpg\n", server.Port());
    std::fflush(stdout);
    return app.exec();
}

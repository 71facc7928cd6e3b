// vexa-fetch: one picture fetch through the viewer's own HTTP engine, for finding out why a
// camera shows nothing and for side-by-side runs with other clients. An RTSP address is handed
// to vexa-fetch-rtsp beside it, so that a fetch over http does not load the video libraries.
#include "tools/vexa-fetch/FetchTool.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto handOver = [argv](const vexa::RtspRequest&, const QString&) {
        const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath() + "/vexa-fetch-rtsp");
        std::fflush(stdout);
        // The same arguments: that program reads them as this one does.
        execv(program.constData(), argv);
        std::fprintf(stderr, "vexa-fetch: cannot start %s: %s\n", program.constData(), std::strerror(errno));
        return 2;
    };
    return vexa::RunFetchTool(QCoreApplication::arguments(), handOver);
}

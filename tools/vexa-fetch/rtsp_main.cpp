// vexa-fetch-rtsp: vexa-fetch with RTSP cameras, which need the video libraries; vexa-fetch
// hands rtsp:// and rtsps:// addresses to it with its own arguments.
#include "tools/vexa-fetch/FetchTool.h"
#include "tools/vexa-fetch/RtspFetch.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return vexa::RunFetchTool(QCoreApplication::arguments(), vexa::RunRtspFetch);
}

// vexa-fetch: one picture fetch through the viewer's own HTTP engine, for finding out why a
// camera shows nothing and for side-by-side runs with other clients.
#include "tools/vexa-fetch/FetchTool.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return vexa::RunFetchTool(QCoreApplication::arguments());
}

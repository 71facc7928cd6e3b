#include "viewer/mainwindow/MainForm.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexaview"));
    vexa::TMainForm mainForm;
    mainForm.show();
    return QApplication::exec();
}

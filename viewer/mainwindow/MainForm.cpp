#include "viewer/mainwindow/MainForm.h"

namespace vexa {

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Vexaview"));
    resize(385, 369);
}

TMainForm::~TMainForm() = default;

} // namespace vexa

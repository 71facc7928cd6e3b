#include "viewer/dialogs/ImportingForm.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <cmath>

namespace vexa {

TImportingForm::TImportingForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("ImportingForm"));
    setWindowTitle(QStringLiteral("Importing - Vexaview"));
    setFixedSize(265, 105);
    setCursor(Qt::WaitCursor);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 249, 89);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    Label1->setGeometry(16, 16, 233, 18);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setAutoFillBackground(true);
    QFont bold = Label2->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    Label2->setFont(bold);
    QPalette highlight = Label2->palette();
    highlight.setColor(QPalette::WindowText, highlight.color(QPalette::Highlight));
    Label2->setPalette(highlight);
    Label2->setGeometry(16, 38, 233, 18);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(16, 64, 233, 18);

    if (const QScreen* s = screen()) {
        const QRect r = s->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

void TImportingForm::setEraseBackground(bool erase) {
    eraseBackground_ = erase;
    setAttribute(Qt::WA_OpaquePaintEvent, !erase);
}

void TImportingForm::ShowProgress(int read, int total, int imported) {
    if (read > 0 && total > 0) {
        const int percent = static_cast<int>(std::lround(100.0 * read / total));
        Label2->setText(QStringLiteral("%1%").arg(percent));
        ProgressBar1->setValue(percent);
        Label2->repaint();
        ProgressBar1->repaint();
    }
    Label1->setText(QStringLiteral("Imported %1 of %2 cameras.").arg(imported).arg(total));
    Label1->repaint();
}

} // namespace vexa

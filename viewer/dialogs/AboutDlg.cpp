#include "viewer/dialogs/AboutDlg.h"

#include "viewer/controls/InsetButton.h"
#include "viewer/controls/ModalResult.h"
#include "viewer/dialogs/DialogLook.h"
#include "viewer/util/OpenInBrowser.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

namespace vexa {
namespace {

const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);

QLabel* AboutLabel(QWidget* parent, const char* name, const QString& text, const QRect& bounds, const QColor& color,
                   int pixelHeight) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(bounds);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    QFont font = label->font();
    font.setPixelSize(pixelHeight);
    label->setFont(font);
    return label;
}

QFrame* MakeBevel(QWidget* parent, const char* name, const QRect& bounds) {
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(QLatin1String(name));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(bounds);
    return bevel;
}

} // namespace

TAboutDlg::TAboutDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      openAddress([this](const QString& address) { OpenInBrowser(address, this); }) {
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(tr("About Vexaview"));
    setFixedSize(426, 133);

    Bevel1 = MakeBevel(this, "Bevel1", QRect(8, 8, 192, 90));
    Label2 = AboutLabel(this, "Label2", QStringLiteral("Vexaview"), QRect(12, 14, 184, 40), kNavy, 32);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Label4 =
        AboutLabel(this, "Label4",
                   tr("Version %1")
                       .arg(QCoreApplication::applicationVersion().isEmpty() ? QStringLiteral("2.2")
                                                                             : QCoreApplication::applicationVersion()),
                   QRect(12, 58, 184, 18), kNavy, 13);
    Label6 = AboutLabel(this, "Label6", tr("pictures of network cameras"), QRect(12, 80, 184, 12), kNavy, 9);

    Bevel2 = MakeBevel(this, "Bevel2", QRect(200, 8, 219, 90));
    Label1 = AboutLabel(this, "Label1", QStringLiteral("webcams"), QRect(204, 16, 211, 40), kTeal, 32);
    QFont title = Label1->font();
    title.setFamily(QStringLiteral("Courier New"));
    title.setItalic(true);
    Label1->setFont(title);
    // The same word again, a little offset and see-through, makes the title look engraved.
    Label5 = AboutLabel(this, "Label5", Label1->text(), QRect(206, 18, 211, 40), kTeal.lighter(160), 32);
    Label5->setFont(title);
    Label5->setAttribute(Qt::WA_TranslucentBackground);
    Label5->lower();
    Bevel2->lower();
    Label7 = AboutLabel(this, "Label7", WebAddress(), QRect(204, 66, 211, 20), kTeal, 13);
    QFont link = Label7->font();
    link.setUnderline(true);
    Label7->setFont(link);
    Label7->setCursor(Qt::PointingHandCursor);
    Label7->installEventFilter(this);

    OKButton = new TInsetButton(this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setCaption(tr("OK"));
    OKButton->setDefault(true);
    OKButton->setModalResult(mrOk);
    OKButton->setGeometry(175, 104, 75, 25);
    OKButton->setFocus();
}

QString TAboutDlg::WebAddress() {
    return QStringLiteral("https://vexaview.example/");
}

bool TAboutDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label7 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (openAddress) {
            openAddress(WebAddress());
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAboutBox(QWidget* owner) {
    TAboutDlg about(owner);
    CenterOnScreen(about);
    about.exec();
}

} // namespace vexa

#include "viewer/dialogs/HelpWindow.h"

#include "viewer/paths/AppPaths.h"
#include "viewer/util/KeepOnScreen.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace vexa {
namespace {

const char* const kContextProperty = "vexaHelpContext";

QPointer<THelpWindow>& TheHelpWindow() {
    static QPointer<THelpWindow> window;
    return window;
}

class HelpKeyFilter : public QObject {
public:
    HelpKeyFilter(QObject* owner, std::function<void(int)> show) : QObject(owner), show_(std::move(show)) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) {
            return false;
        }
        const auto* widget = qobject_cast<const QWidget*>(watched);
        const int context = HelpContextOf(widget);
        if (context <= 0) {
            return false;
        }
        show_(context);
        return true;
    }

private:
    std::function<void(int)> show_;
};

} // namespace

THelpWindow::THelpWindow(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Help"));
    setWindowFlag(Qt::Window);
    setOpenExternalLinks(false);
    resize(560, 480);
}

void THelpWindow::ShowContext(int context) {
    const QString path = Paths().HelpFile;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        setSearchPaths({QFileInfo(path).absolutePath()});
        setHtml(QString::fromUtf8(file.readAll()));
    } else {
        setPlainText(tr("The help file %1 cannot be read.").arg(path));
    }
    context_ = context;
    moveCursor(QTextCursor::Start);
    scrollToAnchor(QString::number(context));
}

// The window manager's frame before the window was ever shown: a title bar and thin borders.
constexpr QMargins kGuessedFrame(4, 28, 4, 4);

QRect PlaceHelpWindow(const QSize& frame, const QRect& beside, const QRect& screen) {
    const QSize size = frame.boundedTo(screen.size());
    QRect placed(QPoint(0, 0), size);
    if (beside.isEmpty()) {
        placed.moveCenter(screen.center());
    } else if (beside.right() + size.width() <= screen.right()) {
        placed.moveTopLeft(QPoint(beside.right() + 1, beside.top()));
    } else if (beside.left() - size.width() >= screen.left()) {
        placed.moveTopLeft(QPoint(beside.left() - size.width(), beside.top()));
    } else {
        placed.moveTopLeft(beside.topLeft());
    }
    return KeepWithin(placed, screen);
}

void ShowHelp(int context) {
    QPointer<THelpWindow>& window = TheHelpWindow();
    if (!window) {
        window = new THelpWindow();
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->ShowContext(context);
    // A modal dialog blocks every window but those that belong to it.
    QWidget* modal = QApplication::activeModalWidget();
    window->winId();
    if (modal && modal != window) {
        modal->winId();
        window->windowHandle()->setTransientParent(modal->windowHandle());
    } else {
        window->windowHandle()->setTransientParent(nullptr);
    }
    const QWidget* asking = modal ? modal : QApplication::activeWindow();
    QScreen* screen = asking ? asking->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const bool shown = window->isVisible();
        const QRect client = window->geometry();
        const QRect outer = shown ? window->frameGeometry() : client.marginsAdded(kGuessedFrame);
        const QMargins frame(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                             outer.bottom() - client.bottom());
        const QRect area = screen->availableGeometry();
        const QRect placed = shown ? KeepWithin(outer, area).intersected(area)
                                   : PlaceHelpWindow(outer.size(), asking ? asking->frameGeometry() : QRect(), area);
        window->setGeometry(placed.marginsRemoved(frame));
    }
    window->show();
    window->raise();
    window->activateWindow();
}

THelpWindow* HelpWindowIfOpen() {
    return TheHelpWindow().data();
}

void CloseHelpWindow() {
    delete TheHelpWindow().data();
}

void SetHelpContext(QWidget* window, int context) {
    window->setProperty(kContextProperty, context);
}

int HelpContextOf(const QWidget* widget) {
    // Up to the widget's own window only: a dialog without a context of its own answers F1
    // itself rather than with the context of the window that owns it.
    for (; widget; widget = widget->parentWidget()) {
        bool ok = false;
        const int context = widget->property(kContextProperty).toInt(&ok);
        if (ok && context > 0) {
            return context;
        }
        if (widget->isWindow()) {
            break;
        }
    }
    return 0;
}

void InstallHelpKey(QObject* owner, std::function<void(int)> show) {
    if (!show) {
        show = [](int context) { ShowHelp(context); };
    }
    new HelpKeyFilter(owner, std::move(show));
}

} // namespace vexa

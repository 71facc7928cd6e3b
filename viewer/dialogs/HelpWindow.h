#pragma once

#include <QMargins>
#include <QRect>
#include <QTextBrowser>
#include <functional>

class QObject;
class QWidget;

namespace vexa {

// Context numbers of the help file: one anchor each.
constexpr int kHelpMainWindow = 100;
constexpr int kHelpQuickStart = 101;
constexpr int kHelpOptionsFirst = 102; // 102-105: the Options pages
constexpr int kHelpCameraProperties = 106;
constexpr int kHelpCameraWindow = 107;
constexpr int kHelpGridWindow = 108;
constexpr int kHelpOptionsStreams = 109;

// The viewer's one help window: the help file at the anchor of a context number.
class THelpWindow : public QTextBrowser {
    Q_OBJECT

public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Loads the help file if it changed or was not loaded yet, and scrolls to the context.
    void ShowContext(int context);
    int ShownContext() const { return context_; }

private:
    int context_ = 0;
};

// Shows the help window at a context number (made on first use, then reused). Asked from a
// modal dialog, the window belongs to that dialog, so it can be scrolled and clicked while the
// dialog is open. A window that was not open is placed beside the dialog, on the screen.
void ShowHelp(int context);

// Where a help window of outer size `frame` goes: right of `beside` (the window that asked),
// else left of it, else over it, always within `screen` and never larger than it. An empty
// `beside` gives the centre of the screen.
QRect PlaceHelpWindow(const QSize& frame, const QRect& beside, const QRect& screen);

// The help window, if it was made, and closing it for good (the program ends).
THelpWindow* HelpWindowIfOpen();
void CloseHelpWindow();

// F1 in the window (or any of its children) opens the help at this context.
void SetHelpContext(QWidget* window, int context);
// The context of the widget or of its nearest parent in the same window; 0 for none.
int HelpContextOf(const QWidget* widget);

// Makes F1 work in every window of the application for as long as `owner` lives: it opens the
// context of the window that has the focus through `show` (the viewer's ShowHelp when empty).
void InstallHelpKey(QObject* owner, std::function<void(int)> show = {});

} // namespace vexa

#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <memory>

class QLabel;

namespace vexa {

// The tool tip of a caption button: shown after the hint pause at the pointer, hidden again
// after 2,500 ms or when cancelled.
class TCaptionHint : public QObject {
    Q_OBJECT

public:
    static constexpr int kHideMs = 2500;

    explicit TCaptionHint(QObject* parent = nullptr);
    ~TCaptionHint() override;

    // Arms the timer with the hint pause; the hint shows at globalPos when it fires.
    void Start(const QString& text, QPoint globalPos);
    // Stops the timer and hides a shown hint.
    void Cancel();

    bool IsPending() const { return pending_; }
    bool IsShown() const { return shown_; }
    QString Text() const { return text_; }

    // The hint window (null before it first showed).
    const QLabel* Window() const { return window_.get(); }

    // The timer (the hint pause, then 2,500 ms) and its handler.
    const QTimer& Timer() const { return timer_; }
    void TimerTimer();

    // The application's hint pause.
    static int HintPause();

private:
    QString text_;
    QPoint pos_;
    bool pending_ = false;
    bool shown_ = false;
    QTimer timer_;
    std::unique_ptr<QLabel> window_;
};

} // namespace vexa

#pragma once

#include <QEvent>
#include <QObject>
#include <functional>

namespace platform {

// A window message as the viewer's message-driven code expects it: a number and two values.
struct WindowMessage {
    int message = 0;
    quintptr wParam = 0;
    qintptr lParam = 0;
};

// The Qt event that carries a posted window message.
class MessageEvent : public QEvent {
public:
    static QEvent::Type EventType();
    explicit MessageEvent(const WindowMessage& message) : QEvent(EventType()), message_(message) {}
    const WindowMessage& message() const { return message_; }

private:
    WindowMessage message_;
};

// An invisible receiver of posted window messages, such as the socket window of the HTTP
// client. Every message goes to the handler on the thread that owns the object.
class MessageWindow : public QObject {
public:
    using Handler = std::function<void(const WindowMessage&)>;
    explicit MessageWindow(Handler handler, QObject* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    Handler handler_;
};

// Queues a message for `window` (thread-safe, like PostMessage).
void PostWindowMessage(QObject* window, const WindowMessage& message);

} // namespace platform

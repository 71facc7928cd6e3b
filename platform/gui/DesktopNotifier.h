#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace platform {

// One desktop notification: a title line, a text and a picture shown with it.
struct DesktopNotice {
    QString summary;
    QString body; // plain text; escaped where the service reads markup
    QImage image; // null: none
};

// The longer side of the picture a notice carries: the service shows it small, and the bus
// need not carry a camera's full picture.
constexpr int kNoticeImageSide = 256;

// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications) on the session bus. Each notice carries a key of the
// caller's: a new notice with the key of one still shown replaces it, and clicking a notice
// (its default action) emits `activated` with its key. Nothing ever waits for the service;
// where none answers nothing is shown, and `unavailable` comes once, with the reason.
class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    // On the session bus of the environment.
    explicit DesktopNotifier(QObject* parent = nullptr);
    // On the bus at `busAddress`, for a private bus.
    DesktopNotifier(const QString& busAddress, QObject* parent);
    ~DesktopNotifier() override;
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    void Show(qint64 key, const DesktopNotice& notice);
    // Whether `unavailable` was emitted.
    bool ToldUnavailable() const { return toldUnavailable_; }

signals:
    void activated(qint64 key);
    void unavailable(const QString& reason);

private slots:
    void OnActionInvoked(uint id, const QString& action);
    void OnClosed(uint id, uint reason);

private:
    struct Bus;

    void Attach();
    void AskCapabilities();
    void Send(qint64 key, const DesktopNotice& notice);
    void Failed(const QString& reason);

    std::unique_ptr<Bus> bus_;
    bool askingCapabilities_ = false;
    bool knowsCapabilities_ = false;
    bool markup_ = false;
    bool toldUnavailable_ = false;
    std::vector<std::pair<qint64, DesktopNotice>> waiting_; // until the capabilities are known
    std::map<qint64, uint> shown_;                          // key -> the service's id
};

} // namespace platform

#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace platform {

// Turns SIGTERM and SIGINT (a desktop session ending, Ctrl+C) into a Qt signal delivered on the
// event loop, so the program ends through its ordinary exit path and never in the middle of a
// write. Only one instance may exist.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void onReadable();

    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace platform

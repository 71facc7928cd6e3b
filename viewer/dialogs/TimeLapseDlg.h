#pragma once

#include "viewer/video/TimeLapse.h"

#include <QDialog>
#include <QStringList>
#include <atomic>
#include <functional>
#include <thread>

class QDateEdit;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace vexa {

struct CameraRecord;

// "Make Time-lapse...": which of a camera's saved pictures (by day), how fast, and where the
// video goes. Make is offered once there are pictures in the range.
class TTimeLapseDlg : public QDialog {
    Q_OBJECT
public:
    // `folder` and `baseName` find the camera's pictures; `cameraName` names the video.
    TTimeLapseDlg(const QString& folder, const QString& baseName, const QString& cameraName, const QDate& today,
                  QWidget* parent = nullptr);

    // What the dialog stands at: the pictures of the range, the frame rate and the output.
    TimeLapseRequest Request() const;

    QDateEdit* From = nullptr;
    QDateEdit* To = nullptr;
    QSpinBox* Fps = nullptr;
    QLineEdit* Output = nullptr;
    QPushButton* BrowseBtn = nullptr;
    QLabel* Count = nullptr;
    QPushButton* MakeButton = nullptr;

    // Where Browse asks for the file; a test may answer in its place (empty = cancelled).
    std::function<QString(const QString& proposed)> AskOutput;

protected:
    void done(int result) override;

private:
    void RangeChanged();

    QString folder_, baseName_, cameraName_;
    QStringList pictures_;
    bool outputEdited_ = false;
};

// The run: the count of pictures done, a Cancel button, the video made on a thread of its own
// so the window stays live. Closing the window cancels.
class TTimeLapseProgress : public QDialog {
    Q_OBJECT
public:
    explicit TTimeLapseProgress(TimeLapseRequest request, QWidget* parent = nullptr);
    ~TTimeLapseProgress() override;

    // Starts the run; the window closes by itself when it ends.
    void Start();
    bool Finished() const { return finished_; }
    const TimeLapseOutcome& Outcome() const { return outcome_; }

    QLabel* Status = nullptr;
    QProgressBar* Bar = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void reject() override;

private:
    void Progress(int done, int total);
    void Ended(const TimeLapseOutcome& outcome);

    TimeLapseRequest request_;
    TimeLapseOutcome outcome_;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
    bool finished_ = false;
};

// The closing message of a run that was not cancelled.
QString TimeLapseClosingText(const TimeLapseRequest& request, const TimeLapseOutcome& outcome);

// The whole command for one camera: the dialog, the question before an older video is
// replaced, the run and its closing message.
void MakeTimeLapseFor(const CameraRecord& camera, const QString& defaultFolder, QWidget* owner);

// Runs each window of MakeTimeLapseFor in place of its modal loop (see DialogRunner).
void SetTimeLapseRunnersForTest(std::function<void(TTimeLapseDlg&)> dialog,
                                std::function<void(TTimeLapseProgress&)> progress);

} // namespace vexa

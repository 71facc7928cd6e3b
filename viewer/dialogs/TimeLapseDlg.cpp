#include "viewer/dialogs/TimeLapseDlg.h"

#include "platform/Prompt.h"
#include "viewer/dialogs/DialogRunner.h"
#include "viewer/storage/CameraRecord.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vexa {
namespace {

QDateEdit* MakeDateEdit(QWidget* parent, const char* name, const QDate& date) {
    auto* edit = new QDateEdit(date, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

} // namespace

TTimeLapseDlg::TTimeLapseDlg(const QString& folder, const QString& baseName, const QString& cameraName,
                             const QDate& today, QWidget* parent)
    : QDialog(parent), folder_(folder), baseName_(baseName), cameraName_(cameraName) {
    setObjectName(QStringLiteral("TimeLapseDlg"));
    setWindowTitle(QStringLiteral("Make Time-lapse - %1").arg(cameraName));

    From = MakeDateEdit(this, "From", today);
    To = MakeDateEdit(this, "To", today);
    Fps = new QSpinBox(this);
    Fps->setObjectName(QStringLiteral("Fps"));
    Fps->setRange(1, 240);
    Fps->setValue(25);
    Fps->setSuffix(QStringLiteral(" pictures per second"));
    Output = new QLineEdit(this);
    Output->setObjectName(QStringLiteral("Output"));
    Output->setMinimumWidth(360);
    BrowseBtn = new QPushButton(QStringLiteral("&Browse..."), this);
    BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
    BrowseBtn->setAutoDefault(false);
    Count = new QLabel(this);
    Count->setObjectName(QStringLiteral("Count"));

    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(Output);
    outputRow->addWidget(BrowseBtn);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&From:"), From);
    form->addRow(QStringLiteral("T&o:"), To);
    form->addRow(QStringLiteral("&Speed:"), Fps);
    // A row of a layout gets no buddy of its own: Alt+V must reach the file name.
    auto* outputLabel = new QLabel(QStringLiteral("&Video file:"), this);
    outputLabel->setBuddy(Output);
    form->addRow(outputLabel, outputRow);
    form->addRow(QString(), Count);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    MakeButton = buttons->addButton(QStringLiteral("&Make"), QDialogButtonBox::AcceptRole);
    MakeButton->setObjectName(QStringLiteral("MakeButton"));
    MakeButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    AskOutput = [this](const QString& proposed) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Video file"), proposed,
                                            QStringLiteral("MP4 videos (*.mp4)"));
    };
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(From, &QDateEdit::dateChanged, this, &TTimeLapseDlg::RangeChanged);
    connect(To, &QDateEdit::dateChanged, this, &TTimeLapseDlg::RangeChanged);
    connect(Output, &QLineEdit::textEdited, this, [this] { outputEdited_ = true; });
    connect(BrowseBtn, &QPushButton::clicked, this, [this] {
        const QString chosen = AskOutput(Output->text());
        if (!chosen.isEmpty()) {
            Output->setText(
                chosen.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".mp4"));
            outputEdited_ = true;
        }
    });
    RangeChanged();
}

void TTimeLapseDlg::RangeChanged() {
    // The range never runs backwards: the other end follows the one moved.
    if (From->date() > To->date()) {
        if (sender() == To) {
            From->setDate(To->date());
        } else {
            To->setDate(From->date());
        }
        return; // the change just made comes back here
    }
    pictures_ = SavedPicturesBetween(folder_, baseName_, From->date(), To->date());
    Count->setText(pictures_.isEmpty()     ? QStringLiteral("No saved pictures on these days.")
                   : pictures_.size() == 1 ? QStringLiteral("1 saved picture.")
                                           : QStringLiteral("%1 saved pictures.").arg(pictures_.size()));
    MakeButton->setEnabled(!pictures_.isEmpty());
    if (!outputEdited_) {
        Output->setText(DefaultTimeLapseName(folder_, cameraName_, From->date(), To->date()));
    }
}

TimeLapseRequest TTimeLapseDlg::Request() const {
    return {pictures_, Output->text().trimmed(), Fps->value()};
}

void TTimeLapseDlg::done(int result) {
    if (result == QDialog::Accepted) {
        const QString output = Output->text().trimmed();
        QString problem;
        if (output.isEmpty()) {
            problem = QStringLiteral("Type the name of the video file.");
        } else if (QFileInfo(output).isDir()) {
            problem = QStringLiteral("%1 is a folder. Type the name of the video file.").arg(output);
        } else if (!QFileInfo(QFileInfo(output).absolutePath()).isDir()) {
            problem = QStringLiteral("The folder of %1 does not exist.").arg(output);
        }
        if (!problem.isEmpty()) {
            platform::MessageRequest box;
            box.owner = this;
            box.caption = QStringLiteral("Make Time-lapse");
            box.text = problem;
            box.icon = platform::MsgIcon::Error;
            platform::ShowMessage(box);
            Output->setFocus();
            return;
        }
        if (QFileInfo::exists(output)) {
            platform::MessageRequest box;
            box.owner = this;
            box.caption = QStringLiteral("Make Time-lapse");
            box.text = QStringLiteral("%1 exists already. Replace it?").arg(output);
            box.icon = platform::MsgIcon::Question;
            box.buttons = platform::MsgYes | platform::MsgNo;
            box.defaultButton = platform::MsgNo;
            if (platform::ShowMessage(box) != platform::MsgYes) {
                Output->setFocus();
                return;
            }
        }
    }
    QDialog::done(result);
}

TTimeLapseProgress::TTimeLapseProgress(TimeLapseRequest request, QWidget* parent)
    : QDialog(parent), request_(std::move(request)) {
    setObjectName(QStringLiteral("TimeLapseProgress"));
    setWindowTitle(QStringLiteral("Making Time-lapse"));
    Status = new QLabel(QStringLiteral("Starting …"), this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setMinimumWidth(320);
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setRange(0, std::max<int>(1, request_.pictures.size()));
    Bar->setValue(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    CancelButton = buttons->button(QDialogButtonBox::Cancel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Status);
    layout->addWidget(Bar);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &TTimeLapseProgress::reject);
}

TTimeLapseProgress::~TTimeLapseProgress() {
    cancel_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
}

void TTimeLapseProgress::Start() {
    if (worker_.joinable()) {
        return;
    }
    worker_ = std::thread([this] {
        const TimeLapseOutcome outcome = MakeTimeLapse(
            request_,
            [this](int done, int total) {
                QMetaObject::invokeMethod(
                    this, [this, done, total] { Progress(done, total); }, Qt::QueuedConnection);
            },
            &cancel_);
        QMetaObject::invokeMethod(
            this, [this, outcome] { Ended(outcome); }, Qt::QueuedConnection);
    });
}

void TTimeLapseProgress::Progress(int done, int total) {
    Bar->setValue(done);
    Status->setText(QStringLiteral("%1 of %2 pictures").arg(done).arg(total));
}

void TTimeLapseProgress::Ended(const TimeLapseOutcome& outcome) {
    worker_.join();
    outcome_ = outcome;
    finished_ = true;
    QDialog::done(outcome.ok() ? QDialog::Accepted : QDialog::Rejected);
}

void TTimeLapseProgress::reject() {
    if (finished_) {
        QDialog::reject();
        return;
    }
    // The run stops after the picture in hand and takes its partial video with it; the window
    // closes when it has.
    cancel_ = true;
    CancelButton->setEnabled(false);
    Status->setText(QStringLiteral("Cancelling …"));
}

QString TimeLapseClosingText(const TimeLapseRequest& request, const TimeLapseOutcome& outcome) {
    if (!outcome.error.isEmpty()) {
        QString text = QStringLiteral("The time-lapse could not be made: %1").arg(outcome.error);
        if (outcome.skipped > 0) {
            text += QStringLiteral("\n%1 of %2 pictures could not be read.")
                        .arg(outcome.skipped)
                        .arg(request.pictures.size());
        }
        return text;
    }
    const double seconds = request.fps > 0 ? double(outcome.frames) / request.fps : 0;
    QString text = QStringLiteral("%1 made: %2 pictures, %3 seconds at %4 pictures per second.")
                       .arg(QDir::toNativeSeparators(request.output))
                       .arg(outcome.frames)
                       .arg(seconds, 0, 'f', 1)
                       .arg(request.fps);
    if (outcome.skipped > 0) {
        text += QStringLiteral("\n%1 %2 could not be read and %3 left out.")
                    .arg(outcome.skipped)
                    .arg(outcome.skipped == 1 ? QStringLiteral("picture") : QStringLiteral("pictures"))
                    .arg(outcome.skipped == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    }
    return text;
}

void MakeTimeLapseFor(const CameraRecord& camera, const QString& defaultFolder, QWidget* owner) {
    const QString folder = camera.SaveDir.isEmpty() ? defaultFolder : camera.SaveDir;
    const QString name = camera.Desc.isEmpty() ? camera.SaveName : camera.Desc;
    TTimeLapseDlg dialog(folder, camera.SaveName, name, QDate::currentDate(), owner);
    DialogRunner<TTimeLapseDlg>::Run(dialog);
    if (dialog.result() != QDialog::Accepted) {
        return;
    }
    const TimeLapseRequest request = dialog.Request();
    TTimeLapseProgress progress(request, owner);
    progress.Start();
    DialogRunner<TTimeLapseProgress>::Run(progress);
    if (progress.Outcome().cancelled) {
        return;
    }
    platform::MessageRequest box;
    box.owner = owner;
    box.caption = QStringLiteral("Make Time-lapse");
    box.text = TimeLapseClosingText(request, progress.Outcome());
    box.icon = progress.Outcome().ok() ? platform::MsgIcon::Information : platform::MsgIcon::Error;
    box.selectableText = true;
    platform::ShowMessage(box);
}

void SetTimeLapseRunnersForTest(std::function<void(TTimeLapseDlg&)> dialog,
                                std::function<void(TTimeLapseProgress&)> progress) {
    DialogRunner<TTimeLapseDlg>::Set(std::move(dialog));
    DialogRunner<TTimeLapseProgress>::Set(std::move(progress));
}

} // namespace vexa

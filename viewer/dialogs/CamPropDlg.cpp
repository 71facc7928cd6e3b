#include "viewer/dialogs/CamPropDlg.h"

#include "platform/Prompt.h"
#include "viewer/controls/EditButton.h"
#include "viewer/controls/EditSpin.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/ModalResult.h"
#include "viewer/dialogs/AddressTest.h"
#include "viewer/dialogs/DialogLook.h"
#include "viewer/dialogs/DialogRunner.h"
#include "viewer/dialogs/DirPickDlg.h"
#include "viewer/dialogs/EditKeys.h"
#include "viewer/dialogs/FolderProbe.h"
#include "viewer/dialogs/HelpWindow.h"
#include "viewer/dialogs/IntervalPair.h"
#include "viewer/dialogs/RtspTrial.h"
#include "viewer/imaging/PictureName.h"
#include "viewer/rtsp/RtspAddress.h"
#include "viewer/storage/CameraRecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QShowEvent>
#include <algorithm>
#include <utility>

namespace vexa {
namespace {

constexpr int kMaxSaveNum = 2000000000;
// The Test button's outcome takes two lines below the address; what follows moves down.
constexpr int kTestRow = 30;
constexpr int kTestTimeoutSeconds = 30;
// The stream transport row at the foot of the optional group; what follows moves down.
constexpr int kTransportRow = 26;
// The transport list in the order of its entries.
constexpr RtspTransport kTransports[] = {RtspTransport::Auto, RtspTransport::Tcp, RtspTransport::Udp};

QString TrimRight(QString text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) <= QLatin1Char(' ')) {
        --n;
    }
    text.truncate(n);
    return text;
}

} // namespace

TCamPropDlg::TCamPropDlg(const SettingsRecord& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      OnHelp(&ShowHelp), settings_(settings) {
    setObjectName(QStringLiteral("CamPropDlg"));
    setWindowTitle(QStringLiteral("Camera Properties"));
    setFixedSize(426, 348 + kTestRow + kTransportRow);
    UseDialogFont(*this);
    BuildControls();
    Desc->setFocus();
}

TCamPropDlg::~TCamPropDlg() = default;

void TCamPropDlg::BuildControls() {
    MakeLabel(this, QStringLiteral("Camera Name"), 8, 6);
    Desc = MakeEdit(this, "Desc", kShortText, {8, 21, 146, 21});
    Desc->setToolTip(QStringLiteral("Name that appears in list."));

    auto* refresh = new QGroupBox(QStringLiteral("Refresh Time"), this);
    refresh->setGeometry(160, 0, 258, 48);
    Interval = MakeEdit(refresh, "Interval", 32767, {8, 19, 40, 21});
    UpDownInterval = MakeSpin(refresh, "UpDownInterval", 48, 19);
    MakeLabel(refresh, QStringLiteral("seconds"), 72, 22);
    IntervalMin = MakeEdit(refresh, "IntervalMin", 32767, {128, 19, 44, 21});
    UpDownIntervalMin = MakeSpin(refresh, "UpDownIntervalMin", 172, 19);
    MakeLabel(refresh, QStringLiteral("min : sec"), 196, 22);
    interval_ = new IntervalPair(Interval, UpDownInterval, IntervalMin, UpDownIntervalMin, this);

    MakeLabel(this, QStringLiteral("Address of picture file   (e.g. http://www.example.com/webcam/current.jpg)"), 8,
              52);
    URL = MakeEdit(this, "URL", kLongText, {8, 67, 354, 21});
    URL->setToolTip(QStringLiteral("URL of image"));
    TestButton = MakeButton(this, "TestButton", QStringLiteral("&Test"), {366, 66, 52, 23});
    TestButton->setToolTip(QStringLiteral("Fetch the picture (or one frame of a stream) once with this address, "
                                          "user name and password"));
    TestResult = new QLabel(this);
    TestResult->setObjectName(QStringLiteral("TestResult"));
    TestResult->setGeometry(8, 91, 410, 28);
    TestResult->setWordWrap(true);
    TestResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TestResult->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* optional = new QGroupBox(QStringLiteral("Optional"), this);
    optional->setGeometry(8, 94 + kTestRow, 410, 86 + kTransportRow);
    MakeLabel(optional, QStringLiteral("Address of website (html page)"), 8, 17);
    Web = MakeEdit(optional, "Web", 259, {8, 32, 394, 21});
    Web->setToolTip(QStringLiteral("URL of home page"));
    MakeLabel(optional, QStringLiteral("User Name"), 8, 61);
    UserID = MakeEdit(optional, "UserID", kShortText, {80, 58, 120, 21});
    MakeLabel(optional, QStringLiteral("Password"), 212, 61);
    Password = MakeEdit(optional, "Password", kShortText, {274, 58, 128, 21});
    ShowAsStars(Password);
    TransportLabel = MakeLabel(optional, QStringLiteral("RTSP transport"), 8, 88);
    Transport = new QComboBox(optional);
    Transport->setObjectName(QStringLiteral("Transport"));
    Transport->setGeometry(96, 84, 104, 22);
    Transport->addItems({QStringLiteral("Auto"), QStringLiteral("TCP"), QStringLiteral("UDP")});
    Transport->setToolTip(QStringLiteral("How the pictures of an rtsp:// camera travel: Auto tries TCP first and "
                                         "takes UDP when the camera refuses TCP"));
    TransportLabel->setBuddy(Transport);

    auto* saving = new QGroupBox(this);
    saving->setGeometry(8, 184 + kTestRow + kTransportRow, 410, 122);
    aSave = MakeCheck(saving, "aSave", QStringLiteral("Save Picture Files"), 8, 8);
    FolderLabel = MakeLabel(saving, QStringLiteral("Folder"), 8, 37);
    SaveDir = MakeEdit(saving, "SaveDir", kLongText, {80, 34, 301, 21});
    BrowseBtn = MakeBrowseButton(saving, "BrowseBtn", SaveDir, {381, 34, 21, 21});
    NameLabel = MakeLabel(saving, QStringLiteral("Name"), 8, 64);
    SaveName = MakeEdit(saving, "SaveName", kShortText, {80, 61, 118, 21});
    NumberLabel = MakeLabel(saving, QStringLiteral("Next Number"), 208, 64);
    SaveNum = MakeEdit(saving, "SaveNum", 32767, {296, 61, 86, 21});
    SaveNumSpin = MakeSpin(saving, "SaveNumSpin", 382, 61);
    SaveNumSpin->setIncrement(1);
    SaveNumSpin->setMin(0);
    SaveNumSpin->setMax(kMaxSaveNum);
    SaveNumSpin->setFocusControl(SaveNum);
    Example = MakeEdit(saving, "Example", 32767, {80, 90, 322, 21});
    MakeSampleEdit(Example);

    OKButton = MakeButton(this, "OKButton", QStringLiteral("OK"), {183, 316 + kTestRow + kTransportRow, 75, 25});
    OKButton->setDefault(true);
    OKButton->setModalResult(mrOk);
    CancelButton =
        MakeButton(this, "CancelButton", QStringLiteral("Cancel"), {263, 316 + kTestRow + kTransportRow, 75, 25});
    CancelButton->setCancel(true);
    CancelButton->setModalResult(mrCancel);
    HelpButton = MakeButton(this, "HelpButton", QStringLiteral("Help"), {343, 316 + kTestRow + kTransportRow, 75, 25});

    const QList<QWidget*> order{Desc,    URL,      TestButton,   Interval,  IntervalMin, Web,
                                UserID,  Password, Transport,    aSave,     SaveDir,     SaveName,
                                SaveNum, OKButton, CancelButton, HelpButton};
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    AcceptDigitsOnly(SaveNum, 9);
    FilterTypedChars(SaveName, {}, [this] { NameFollowsDesc = false; });
    SaveName->installEventFilter(this);

    connect(aSave, &QCheckBox::toggled, this, &TCamPropDlg::aSaveClick);
    connect(SaveDir, &QLineEdit::textChanged, this, &TCamPropDlg::UpdateExample);
    connect(SaveName, &QLineEdit::textChanged, this, &TCamPropDlg::UpdateExample);
    connect(SaveNum, &QLineEdit::textChanged, this, &TCamPropDlg::SaveNumChange);
    connect(SaveNumSpin, &TEditSpin::OnClick, this, &TCamPropDlg::SaveNumSpinClick);
    connect(Desc, &QLineEdit::textChanged, this, &TCamPropDlg::DescChange);
    connect(URL, &QLineEdit::textChanged, this, &TCamPropDlg::URLChange);
    connect(BrowseBtn, &TInsetButton::OnClick, this, &TCamPropDlg::BrowseBtnClick);
    connect(HelpButton, &TInsetButton::OnClick, this, &TCamPropDlg::HelpBtnClick);
    tester_ = new AddressTest(this);
    connect(TestButton, &TInsetButton::OnClick, this, &TCamPropDlg::TestBtnClick);
    connect(tester_, &AddressTest::finished, this, &TCamPropDlg::ShowTestResult);
    rtspTester_ = new RtspTrial(this);
    connect(rtspTester_, &RtspTrial::finished, this, &TCamPropDlg::ShowStreamTestResult);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TCamPropDlg::HelpBtnClick);
}

void TCamPropDlg::Fill(const CameraRecord& record) {
    camId_ = record.CamID;
    Desc->setText(record.Desc);
    URL->setText(record.URL);
    Web->setText(record.Web);
    SaveDir->setText(record.SaveDir);
    SaveName->setText(record.SaveName);
    UserID->setText(record.UserID);
    Password->setText(record.Password);
    SaveNumSpin->setPosition(record.SaveNum);
    UpDownInterval->setPosition(record.Interval);
    aSave->setChecked(record.ASave);
    extras_ = CameraExtrasFile::AtPaths().Read(record.CamID);
    SetTransport(extras_.rtspTransport);
    URLChange();
}

RtspTransport TCamPropDlg::ChosenTransport() const {
    const int index = Transport->currentIndex();
    return index >= 0 && index < static_cast<int>(std::size(kTransports)) ? kTransports[index] : RtspTransport::Auto;
}

void TCamPropDlg::SetTransport(RtspTransport transport) {
    const auto* at = std::find(std::begin(kTransports), std::end(kTransports), transport);
    Transport->setCurrentIndex(at != std::end(kTransports) ? static_cast<int>(at - std::begin(kTransports)) : 0);
}

void TCamPropDlg::URLChange() {
    // Only a stream has a transport to choose; the choice stays for a later stream address.
    const bool rtsp = IsRtspAddress(URL->text().trimmed().toUtf8());
    TransportLabel->setEnabled(rtsp);
    Transport->setEnabled(rtsp);
}

void TCamPropDlg::ReadInto(CameraRecord& record) const {
    record.Desc = CutToChars(Desc->text(), kShortText);
    record.SaveName = CutToChars(SaveName->text(), kShortText);
    record.UserID = CutToChars(UserID->text(), kShortText);
    record.Password = CutToChars(Password->text(), kShortText);
    record.URL = CutToChars(URL->text(), kLongText);
    record.Web = CutToChars(Web->text(), kLongText);
    const QString folder = SaveDir->text();
    record.SaveDir = folder.isEmpty() ? folder : CutToChars(WithTrailingSlash(folder), kLongText);
    record.SaveNum = SaveNumSpin->Position();
    record.Interval = IntervalSeconds();
    record.ASave = aSave->isChecked();
}

int TCamPropDlg::IntervalSeconds() const {
    return std::clamp(UpDownInterval->Position(), kMinIntervalSeconds, kMaxIntervalSeconds);
}

int TCamPropDlg::Digits() const {
    return std::clamp<int>(settings_.SaveFileDigits, 1, 10);
}

void TCamPropDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TCamPropDlg::FormShow() {
    interval_->Show();
    aSaveClick();
    SaveNum->setText(QString::number(SaveNumSpin->Position()));
    UpdateExample();
    NameFollowsDesc = SaveName->text().isEmpty();
}

void TCamPropDlg::aSaveClick() {
    const bool on = aSave->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{FolderLabel, NameLabel, NumberLabel, SaveDir, SaveName,
                                                            SaveNum, Example, BrowseBtn, SaveNumSpin}) {
        control->setEnabled(on);
    }
}

void TCamPropDlg::SaveNumChange() {
    SaveNumSpin->setPosition(LeadingNumber(SaveNum->text()));
    UpdateExample();
}

void TCamPropDlg::SaveNumSpinClick() {
    SaveNum->setText(QStringLiteral("%1").arg(SaveNumSpin->Position(), Digits(), 10, QLatin1Char('0')));
    UpdateExample();
}

void TCamPropDlg::UpdateExample() {
    Example->setText(CameraSampleName(SaveDir->text(), SaveName->text(), SaveNumSpin->Position(), Digits()));
}

void TCamPropDlg::DescChange() {
    if (NameFollowsDesc) {
        SaveName->setText(Desc->text());
    }
}

void TCamPropDlg::BrowseBtnClick() {
    BrowseFolderInto(SaveDir, settings_.DefSaveDir, this);
}

void TCamPropDlg::HelpBtnClick() {
    if (OnHelp) {
        OnHelp(kHelpContext);
    }
}

void TCamPropDlg::TestBtnClick() {
    CameraRecord record;
    ReadInto(record);
    if (record.URL.trimmed().isEmpty()) {
        TestResult->setText(QStringLiteral("Type the address of the picture first."));
        return;
    }
    CancelTests();
    // Someone waits for a trial: it gives up sooner than a camera window would.
    const int timeout =
        settings_.FetchTimeout > 0 ? std::min(settings_.FetchTimeout, kTestTimeoutSeconds) : kTestTimeoutSeconds;
    const QByteArray url = record.URL.trimmed().toUtf8();
    if (IsRtspAddress(url)) {
        if (url.toLower().startsWith("rtsps://") && !RtspsSupported()) {
            TestResult->setText(QStringLiteral("This computer's video libraries cannot open secure streams "
                                               "(rtsps://)."));
            return;
        }
        RtspRequest request;
        request.url = url;
        request.user = record.UserID.toUtf8();
        request.password = record.Password.toUtf8();
        request.transport = ChosenTransport();
        request.timeoutSeconds = timeout;
        TestResult->setText(QStringLiteral("Testing %1 …").arg(QString::fromUtf8(RtspAddressForDisplay(url))));
        rtspTester_->Start(request);
        return;
    }
    FetchSource camera{record.URL.toUtf8(), record.UserID.toUtf8(), record.Password.toUtf8()};
    FetchSettings fetchSettings;
    fetchSettings.Proxy = ProxySetting{settings_.Proxy.toUtf8(), settings_.ProxyPort.toUtf8()};
    fetchSettings.FetchTimeout = timeout;
    TestResult->setText(QStringLiteral("Testing %1 …").arg(record.URL));
    tester_->Start(camera, fetchSettings);
}

void TCamPropDlg::CancelTests() {
    tester_->Cancel();
    rtspTester_->Cancel();
}

void TCamPropDlg::ShowTestResult(const AddressTestResult& result) {
    TestResult->setText(AddressTestText(result));
}

void TCamPropDlg::ShowStreamTestResult(const RtspTrialResult& result) {
    TestResult->setText(RtspTrialText(result));
}

bool TCamPropDlg::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the base-name field ends its following of the camera name; a window switch is no leaving.
    if (watched == SaveName && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            NameFollowsDesc = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TCamPropDlg::Refuse(const QString& text, QWidget* focus) {
    const platform::MsgButton answer =
        platform::ShowBox(this, QStringLiteral("Error"), platform::MsgIcon::Error, text,
                          platform::MsgOk | platform::MsgHelp, platform::MsgNone, kHelpContext);
    focus->setFocus(Qt::OtherFocusReason);
    if (answer == platform::MsgHelp) {
        HelpBtnClick();
    }
    return false;
}

void TCamPropDlg::done(int result) {
    const QString sample = Example->text();
    const SampleProbe probe = ProbeSampleFile(sample);
    if (result != mrOk) {
        CancelTests();
        QDialog::done(result);
        return;
    }
    Desc->setText(TrimRight(Desc->text()));
    if (Desc->text().isEmpty()) {
        Refuse(QStringLiteral("The camera name is required."), Desc);
        return;
    }
    if (URL->text().isEmpty()) {
        Refuse(QStringLiteral("The web address of the picture file is required."), URL);
        return;
    }
    if (URL->text().trimmed().startsWith(QStringLiteral("rtsps://"), Qt::CaseInsensitive) && !RtspsSupported()) {
        Refuse(QStringLiteral("This computer's video libraries cannot open secure streams (rtsps://). Use the "
                              "camera's rtsp:// address instead."),
               URL);
        return;
    }
    if (probe.folderInaccessible) {
        Refuse(QStringLiteral("Cannot access the directory \"") + FolderPartOf(sample) + QLatin1Char('"'), SaveDir);
        return;
    }
    if (probe.nameInvalid) {
        Refuse(QStringLiteral("The file name \"") + FilePartOf(sample) +
                   QStringLiteral("\" contains invalid characters."),
               SaveName);
        return;
    }
    UpDownInterval->setPosition(IntervalSeconds());
    if (ChosenTransport() != extras_.rtspTransport) {
        CameraExtras changed = extras_;
        changed.rtspTransport = ChosenTransport();
        QString error;
        if (!CameraExtrasFile::AtPaths().Write(camId_, changed, &error)) {
            Refuse(QStringLiteral("The transport choice cannot be stored.\n") + error, Transport);
            return;
        }
        extras_ = changed;
    }
    CancelTests();
    QDialog::done(result);
}

bool EditCameraProperties(CameraRecord& record, const SettingsRecord& settings, QWidget* owner) {
    TCamPropDlg dialog(settings, owner);
    dialog.Fill(record);
    CenterOnScreen(dialog);
    DialogRunner<TCamPropDlg>::Run(dialog);
    if (dialog.result() != mrOk) {
        return false;
    }
    dialog.ReadInto(record);
    return true;
}

void SetCamPropRunnerForTest(std::function<void(TCamPropDlg&)> runner) {
    DialogRunner<TCamPropDlg>::Set(std::move(runner));
}

} // namespace vexa

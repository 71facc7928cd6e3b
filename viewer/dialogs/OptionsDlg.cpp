#include "viewer/dialogs/OptionsDlg.h"

#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/gui/SoundPlayer.h"
#include "viewer/controls/EditButton.h"
#include "viewer/controls/EditSpin.h"
#include "viewer/controls/InsetButton.h"
#include "viewer/controls/ModalResult.h"
#include "viewer/dialogs/ChangeAll.h"
#include "viewer/dialogs/DialogGlyphs.h"
#include "viewer/dialogs/DialogLook.h"
#include "viewer/dialogs/DialogRunner.h"
#include "viewer/dialogs/DirPickDlg.h"
#include "viewer/dialogs/EditKeys.h"
#include "viewer/dialogs/ErrorBox.h"
#include "viewer/dialogs/FolderProbe.h"
#include "viewer/dialogs/HelpWindow.h"
#include "viewer/dialogs/IntervalPair.h"
#include "viewer/dialogs/OptionsHost.h"
#include "viewer/imaging/PictureName.h"
#include "viewer/storage/TrayPassword.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <utility>

namespace vexa {
namespace {

constexpr int kPasswordChars = 35;
constexpr int kMaxStaleFactor = 99;

std::function<std::optional<QString>(const QString&)>& AlarmAnswer() {
    static std::function<std::optional<QString>(const QString&)> answer;
    return answer;
}

int& LastPage() {
    static int page = 0;
    return page;
}

QGroupBox* MakeGroup(QWidget* parent, const QString& title, const QRect& geometry) {
    auto* group = new QGroupBox(title, parent);
    group->setGeometry(geometry);
    return group;
}

QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(QLatin1String(name));
    radio->move(x, y);
    radio->adjustSize();
    return radio;
}

QWidget* MakePage(QTabWidget* pages, const char* name, const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    pages->addTab(page, caption);
    return page;
}

std::optional<QString> AskForAlarmFile(QWidget* owner, const QString& proposed) {
    if (AlarmAnswer()) {
        return AlarmAnswer()(proposed);
    }
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters({QStringLiteral("WaveAudio *.wav (*.wav)"), QStringLiteral("All Files *.* (*)")});
    dialog.selectNameFilter(QStringLiteral("WaveAudio *.wav (*.wav)"));
    const QFileInfo info(proposed);
    if (!proposed.isEmpty()) {
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString TOptionsDlg::PasswordFiller() {
    // Control characters: no keyboard types them, so the filler never equals a typed password.
    return QString(8, QChar(0x01));
}

TOptionsDlg::TOptionsDlg(const SettingsRecord& settings, OptionsHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      OnHelp(&ShowHelp), host_(host) {
    setObjectName(QStringLiteral("OptionsDlg"));
    setWindowTitle(QStringLiteral("Options - Vexaview"));
    setFixedSize(371, 354);
    UseDialogFont(*this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(4, 4, 363, 312);
    BuildGeneral();
    BuildMonitor();
    BuildCameras();
    BuildNewCamera();
    BuildStreams();
    BuildButtons();
    WidenForTabs();
    Fill(settings);
}

TOptionsDlg::~TOptionsDlg() = default;

void TOptionsDlg::BuildGeneral() {
    GeneralSheet = MakePage(PageControl1, "GeneralSheet", QStringLiteral("General"));
    QGroupBox* options = MakeGroup(GeneralSheet, QStringLiteral("Options"), {6, 6, 343, 138});
    ConfirmDelete =
        MakeCheck(options, "ConfirmDelete", QStringLiteral("Confirm deleting cameras and cabinets"), 10, 20);
    CIncludeMain =
        MakeCheck(options, "CIncludeMain", QStringLiteral("Restore/top main window when \"Restore/top all\""), 10, 40);
    ReopenAtStart =
        MakeCheck(options, "ReopenAtStart", QStringLiteral("Reopen windows and the monitor list at start"), 10, 60);
    MakeLabel(options, QStringLiteral("Restore from tray password:"), 10, 87);
    Edit1 = MakeEdit(options, "Edit1", kPasswordChars, {180, 84, 153, 21});
    ShowAsStars(Edit1);
    MakeLabel(options, QStringLiteral("Please enter password again:"), 10, 112);
    Edit2 = MakeEdit(options, "Edit2", kPasswordChars, {180, 109, 153, 21});
    ShowAsStars(Edit2);

    QGroupBox* proxy = MakeGroup(GeneralSheet, QStringLiteral("Firewall/Proxy Settings"), {6, 150, 343, 128});
    QLabel* where =
        MakeLabel(proxy, QStringLiteral("Proxy information can be found in your web browser's options."), 10, 18);
    where->setWordWrap(true);
    where->setGeometry(10, 18, 323, 30);
    MakeLabel(proxy, QStringLiteral("(if you're not sure, leave blank)"), 10, 50);
    MakeLabel(proxy, QStringLiteral("Proxy Address"), 10, 76);
    Proxy = MakeEdit(proxy, "Proxy", kLongText, {100, 73, 233, 21});
    MakeLabel(proxy, QStringLiteral("Proxy Port"), 10, 102);
    ProxyPort = MakeEdit(proxy, "ProxyPort", kLongText, {100, 99, 80, 21});
}

void TOptionsDlg::BuildMonitor() {
    MonitorSheet = MakePage(PageControl1, "MonitorSheet", QStringLiteral("Monitor"));
    QGroupBox* age = MakeGroup(MonitorSheet, QStringLiteral("Open camera when image is newer than"), {6, 6, 343, 56});
    MInterval = MakeEdit(age, "MInterval", 32767, {10, 24, 40, 21});
    MUpDownInterval = MakeSpin(age, "MUpDownInterval", 50, 24);
    MakeLabel(age, QStringLiteral("seconds"), 74, 27);
    MIntervalMin = MakeEdit(age, "MIntervalMin", 32767, {140, 24, 48, 21});
    MUpDownIntervalMin = MakeSpin(age, "MUpDownIntervalMin", 188, 24);
    MakeLabel(age, QStringLiteral("min : sec"), 212, 27);
    monitorInterval_ = new IntervalPair(MInterval, MUpDownInterval, MIntervalMin, MUpDownIntervalMin, this);

    QGroupBox* alarm = MakeGroup(MonitorSheet, QStringLiteral("Alarm sound when opening camera"), {6, 70, 343, 104});
    Alarm = MakeCheck(alarm, "Alarm", QStringLiteral("Sound on"), 10, 24);
    PlayBtn = MakeButton(alarm, "PlayBtn", QString(), {250, 18, 25, 25});
    PlayBtn->setGlyph(PlayGlyph());
    PlayBtn->setToolTip(QStringLiteral("Play"));
    InsetButton2 = MakeButton(alarm, "InsetButton2", QString(), {280, 18, 25, 25});
    InsetButton2->setGlyph(StopGlyph());
    InsetButton2->setToolTip(QStringLiteral("Stop"));
    MakeLabel(alarm, QStringLiteral("Alarm .wav file name"), 10, 52);
    AlarmName = MakeEdit(alarm, "AlarmName", kLongText, {10, 68, 302, 21});
    AlarmBrowseBtn = MakeBrowseButton(alarm, "AlarmBrowseBtn", AlarmName, {312, 68, 21, 21});

    QGroupBox* stale = MakeGroup(MonitorSheet, QStringLiteral("Stale camera warning"), {6, 182, 343, 72});
    MakeLabel(stale, QStringLiteral("Warn when a monitored picture has not changed for"), 10, 20);
    StaleFactor = MakeEdit(stale, "StaleFactor", 32767, {10, 40, 30, 21});
    AcceptDigitsOnly(StaleFactor, 2);
    MakeLabel(stale, QStringLiteral("refresh intervals (0 = never)"), 46, 43);

    DesktopNotices = MakeCheck(MonitorSheet, "DesktopNotices", QStringLiteral("Show desktop notifications"), 12, 262);
    DesktopNotices->setToolTip(
        QStringLiteral("Tell the desktop when a camera's window opens, a camera goes stale and when it recovers"));

    connect(PlayBtn, &TInsetButton::OnClick, this, &TOptionsDlg::PlayBtnClick);
    connect(InsetButton2, &TInsetButton::OnClick, this, &TOptionsDlg::StopBtnClick);
    connect(AlarmBrowseBtn, &TInsetButton::OnClick, this, &TOptionsDlg::AlarmBrowseBtnClick);
}

void TOptionsDlg::BuildCameras() {
    CamerasSheet = MakePage(PageControl1, "CamerasSheet", QStringLiteral("Cameras"));
    OpeningGroup = MakeGroup(CamerasSheet, QStringLiteral("Opening Windows"), {6, 6, 343, 82});
    OpeningGroup->setObjectName(QStringLiteral("OpeningGroup"));
    OpeningItems = new QButtonGroup(this);
    const char* openings[] = {"Remember window positions.", "Upper left corner of screen.", "Center of screen."};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(QString::fromLatin1(openings[i]), OpeningGroup);
        item->move(10, 18 + 20 * i);
        item->adjustSize();
        OpeningItems->addButton(item, i);
    }

    QGroupBox* naming = MakeGroup(CamerasSheet, QStringLiteral("Auto File Saving/Naming"), {6, 92, 343, 186});
    AutoSaveMaster =
        MakeCheck(naming, "AutoSaveMaster", QStringLiteral("Do not save any picture files -  Master Switch."), 10, 18);
    SaveDate = MakeCheck(naming, "SaveDate", QStringLiteral("Include Date"), 10, 38);
    SaveTime = MakeCheck(naming, "SaveTime", QStringLiteral("Include Time"), 10, 57);
    SaveNum = MakeCheck(naming, "SaveNum", QStringLiteral("Include Number"), 10, 76);
    SaveNumReset = MakeCheck(naming, "SaveNumReset", QStringLiteral("Set number to zero each"), 10, 95);
    MakeLabel(naming, QStringLiteral("time window opens."), 30, 113);
    MakeLabel(naming, QStringLiteral("Number width (zero padding)"), 10, 137);
    SaveFileDigits = MakeEdit(naming, "SaveFileDigits", 32767, {180, 134, 30, 21});
    SpinSaveFileDigits = MakeSpin(naming, "SpinSaveFileDigits", 210, 134);
    SpinSaveFileDigits->setIncrement(1);
    SpinSaveFileDigits->setMin(1);
    SpinSaveFileDigits->setMax(10);
    SpinSaveFileDigits->setFocusControl(SaveFileDigits);
    AcceptDigitsOnly(SaveFileDigits, 2);
    MakeLabel(naming, QStringLiteral("Example"), 10, 161);
    Example = MakeEdit(naming, "Example", 32767, {60, 158, 273, 21});
    MakeSampleEdit(Example);

    for (QCheckBox* check : {SaveDate, SaveTime, SaveNum}) {
        connect(check, &QCheckBox::toggled, this, &TOptionsDlg::UpdateExample);
    }
    connect(SaveFileDigits, &QLineEdit::textChanged, this, &TOptionsDlg::SaveFileDigitsChange);
    connect(SpinSaveFileDigits, &TEditSpin::OnClick, this, &TOptionsDlg::SpinSaveFileDigitsClick);
}

void TOptionsDlg::BuildNewCamera() {
    NewCameraSheet = MakePage(PageControl1, "NewCameraSheet", QStringLiteral("New Camera Defaults"));
    MakeLabel(NewCameraSheet, QStringLiteral("Click \"Change All\" to set all existing cameras to the default."), 8, 4);

    QGroupBox* view = MakeGroup(NewCameraSheet, QStringLiteral("View Options"), {6, 20, 170, 100});
    DMenu = MakeCheck(view, "DMenu", QStringLiteral("Show  Menu"), 10, 18);
    DBrightness = MakeCheck(view, "DBrightness", QStringLiteral("Show Gamma Control"), 10, 37);
    DStatusLines = MakeCheck(view, "DStatusLines", QStringLiteral("Show Status Lines"), 10, 56);
    ViewBtn = MakeButton(view, "ViewBtn", QStringLiteral("Change All"), {88, 73, 75, 22});

    QGroupBox* size = MakeGroup(NewCameraSheet, QStringLiteral("Window Size"), {180, 20, 169, 100});
    DThumbnail = MakeRadio(size, "DThumbnail", QStringLiteral("Thumbnail Size"), 10, 18);
    DOriginal = MakeRadio(size, "DOriginal", QStringLiteral("Original Size"), 10, 37);
    DResizable = MakeRadio(size, "DResizable", QStringLiteral("Resizable"), 10, 56);
    SizeBtn = MakeButton(size, "SizeBtn", QStringLiteral("Change All"), {87, 73, 75, 22});

    QGroupBox* timer = MakeGroup(NewCameraSheet, QStringLiteral("Refresh Timer"), {6, 124, 343, 52});
    TInterval = MakeEdit(timer, "TInterval", 32767, {10, 22, 40, 21});
    TUpDownInterval = MakeSpin(timer, "TUpDownInterval", 50, 22);
    MakeLabel(timer, QStringLiteral("seconds"), 74, 25);
    TIntervalMin = MakeEdit(timer, "TIntervalMin", 32767, {124, 22, 48, 21});
    TUpDownIntervalMin = MakeSpin(timer, "TUpDownIntervalMin", 172, 22);
    MakeLabel(timer, QStringLiteral("min : sec"), 196, 25);
    TIntervalBtn = MakeButton(timer, "TIntervalBtn", QStringLiteral("Change All"), {261, 21, 75, 22});
    timerInterval_ = new IntervalPair(TInterval, TUpDownInterval, TIntervalMin, TUpDownIntervalMin, this);

    QGroupBox* saving = MakeGroup(NewCameraSheet, QStringLiteral("Auto File Saving"), {6, 180, 343, 98});
    DASave = MakeCheck(saving, "DASave", QStringLiteral("Save Picture Files"), 10, 22);
    DefASaveBtn = MakeButton(saving, "DefASaveBtn", QStringLiteral("Change All"), {261, 18, 75, 22});
    MakeLabel(saving, QStringLiteral("Default Folder"), 10, 50);
    DefSaveDir = MakeEdit(saving, "DefSaveDir", kLongText, {10, 66, 226, 21});
    EditButton1 = MakeBrowseButton(saving, "EditButton1", DefSaveDir, {236, 66, 21, 21});
    FolderBtn = MakeButton(saving, "FolderBtn", QStringLiteral("Change All"), {261, 65, 75, 22});

    connect(ViewBtn, &TInsetButton::OnClick, this, &TOptionsDlg::ViewBtnClick);
    connect(SizeBtn, &TInsetButton::OnClick, this, &TOptionsDlg::SizeBtnClick);
    connect(TIntervalBtn, &TInsetButton::OnClick, this, &TOptionsDlg::TIntervalBtnClick);
    connect(DefASaveBtn, &TInsetButton::OnClick, this, &TOptionsDlg::DefASaveBtnClick);
    connect(FolderBtn, &TInsetButton::OnClick, this, &TOptionsDlg::FolderBtnClick);
    connect(EditButton1, &TInsetButton::OnClick, this, &TOptionsDlg::BrowseBtnClick);
    connect(DefSaveDir, &QLineEdit::textChanged, this, &TOptionsDlg::UpdateExample);
}

void TOptionsDlg::BuildStreams() {
    StreamsSheet = MakePage(PageControl1, "StreamsSheet", QStringLiteral("Streams"));
    QGroupBox* rate = MakeGroup(StreamsSheet, QStringLiteral("Camera windows and grids"), {6, 6, 343, 122});
    QLabel* what = MakeLabel(rate,
                             QStringLiteral("A camera whose address answers with a stream of pictures is shown live. "
                                            "Frames between are skipped without being decoded, so a lower rate "
                                            "costs less processor time."),
                             10, 20);
    what->setWordWrap(true);
    what->setGeometry(10, 20, 323, 60);
    MakeLabel(rate, QStringLiteral("Show streams at most"), 10, 93);
    StreamFps = MakeEdit(rate, "StreamFps", 32767, {146, 90, 30, 21});
    SpinStreamFps = MakeSpin(rate, "SpinStreamFps", 176, 90);
    SpinStreamFps->setIncrement(1);
    SpinStreamFps->setMin(1);
    SpinStreamFps->setMax(kMostStreamFps);
    SpinStreamFps->setFocusControl(StreamFps);
    AcceptDigitsOnly(StreamFps, 2);
    MakeLabel(rate, QStringLiteral("frames a second"), 200, 93);
    connect(SpinStreamFps, &TEditSpin::OnClick, this,
            [this] { StreamFps->setText(QString::number(SpinStreamFps->Position())); });
    connect(StreamFps, &QLineEdit::textChanged, this, [this](const QString& text) {
        SpinStreamFps->setPosition(std::clamp(LeadingNumber(text), 1, kMostStreamFps));
    });
}

void TOptionsDlg::BuildButtons() {
    OKButton = MakeButton(this, "OKButton", QStringLiteral("OK"), {130, 323, 75, 25});
    OKButton->setDefault(true);
    CancelButton = MakeButton(this, "CancelButton", QStringLiteral("Cancel"), {210, 323, 75, 25});
    CancelButton->setCancel(true);
    CancelButton->setModalResult(mrCancel);
    HelpButton = MakeButton(this, "HelpButton", QStringLiteral("Help"), {290, 323, 75, 25});
    connect(OKButton, &TInsetButton::OnClick, this, &TOptionsDlg::OKButtonClick);
    connect(HelpButton, &TInsetButton::OnClick, this, &TOptionsDlg::HelpButtonClick);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TOptionsDlg::HelpButtonClick);
}

void TOptionsDlg::WidenForTabs() {
    // The fifth page's tab does not fit the four-page width: the dialog grows by what the tabs
    // lack, so that every tab shows without the scroll arrows; the pages keep their layout,
    // centred, and the buttons stay at the right.
    const int lack = PageControl1->tabBar()->sizeHint().width() - PageControl1->width();
    if (lack <= 0) {
        return;
    }
    setFixedSize(width() + lack, height());
    PageControl1->resize(PageControl1->width() + lack, PageControl1->height());
    for (QWidget* page : {GeneralSheet, MonitorSheet, CamerasSheet, NewCameraSheet, StreamsSheet}) {
        for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            child->move(child->x() + lack / 2, child->y());
        }
    }
    for (QWidget* button :
         {static_cast<QWidget*>(OKButton), static_cast<QWidget*>(CancelButton), static_cast<QWidget*>(HelpButton)}) {
        button->move(button->x() + lack, button->y());
    }
}

void TOptionsDlg::Fill(const SettingsRecord& s) {
    ConfirmDelete->setChecked(s.ConfirmDelete);
    CIncludeMain->setChecked(s.CIncludeMain);
    ReopenAtStart->setChecked(host_.ReopenSession());
    storedPassword_ = s.TrayPassword;
    const QString start = s.TrayPassword.isEmpty() ? QString() : PasswordFiller();
    Edit1->setText(start);
    Edit2->setText(start);
    Proxy->setText(s.Proxy);
    ProxyPort->setText(s.ProxyPort);
    MUpDownInterval->setPosition(s.MInterval);
    Alarm->setChecked(s.Alarm);
    AlarmName->setText(s.AlarmName);
    StaleFactor->setText(QString::number(s.StaleFactor));
    DesktopNotices->setChecked(s.DesktopNotices);
    if (QAbstractButton* item = OpeningItems->button(s.OpeningGroup)) {
        item->setChecked(true);
    }
    AutoSaveMaster->setChecked(s.AutoSaveMaster);
    SpinSaveFileDigits->setPosition(std::clamp<int>(s.SaveFileDigits, 1, 10));
    SaveDate->setChecked(s.SaveDate);
    SaveTime->setChecked(s.SaveTime);
    SaveNum->setChecked(s.IncludeNum);
    SaveNumReset->setChecked(s.SaveNumReset);
    DMenu->setChecked(s.DMenu);
    DBrightness->setChecked(s.DBrightness);
    DStatusLines->setChecked(s.DStatusLines);
    DThumbnail->setChecked(s.DThumbnail);
    DOriginal->setChecked(s.DOriginal);
    DResizable->setChecked(s.DResizable);
    TUpDownInterval->setPosition(s.TInterval);
    // Shown as stored: on this file system letter case tells folders apart.
    DefSaveDir->setText(s.DefSaveDir);
    DASave->setChecked(s.DASave);
    StreamFps->setText(QString::number(StreamFpsInUse(s)));
}

void TOptionsDlg::ReadInto(SettingsRecord& s) const {
    s.ConfirmDelete = ConfirmDelete->isChecked();
    s.CIncludeMain = CIncludeMain->isChecked();
    if (Edit1->text() != PasswordFiller()) {
        s.TrayPassword = ProtectTrayPassword(Edit1->text());
    } else {
        s.TrayPassword = storedPassword_;
    }
    s.Proxy = CutToChars(Proxy->text(), kLongText);
    s.ProxyPort = CutToChars(ProxyPort->text(), kLongText);
    s.MInterval = MUpDownInterval->Position();
    s.Alarm = Alarm->isChecked();
    s.AlarmName = CutToChars(AlarmName->text(), kLongText);
    s.StaleFactor = static_cast<std::uint8_t>(std::clamp(LeadingNumber(StaleFactor->text()), 0, kMaxStaleFactor));
    s.StreamFps = static_cast<std::uint8_t>(std::clamp(LeadingNumber(StreamFps->text()), 1, kMostStreamFps));
    s.DesktopNotices = DesktopNotices->isChecked();
    s.OpeningGroup = std::max(0, OpeningItems->checkedId());
    s.AutoSaveMaster = AutoSaveMaster->isChecked();
    s.SaveFileDigits = SpinSaveFileDigits->Position();
    s.SaveDate = SaveDate->isChecked();
    s.SaveTime = SaveTime->isChecked();
    s.IncludeNum = SaveNum->isChecked();
    s.SaveNumReset = SaveNumReset->isChecked();
    s.DMenu = DMenu->isChecked();
    s.DBrightness = DBrightness->isChecked();
    s.DStatusLines = DStatusLines->isChecked();
    s.DThumbnail = DThumbnail->isChecked();
    s.DOriginal = DOriginal->isChecked();
    s.DResizable = DResizable->isChecked();
    s.TInterval = TUpDownInterval->Position();
    s.DefSaveDir = CutToChars(DefSaveDir->text(), kLongText);
    s.DASave = DASave->isChecked();
    s.MinAllHide = false;
    s.MinAllNew = false;
}

void TOptionsDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TOptionsDlg::FormShow() {
    monitorInterval_->Show();
    timerInterval_->Show();
    SaveFileDigits->setText(QString::number(SpinSaveFileDigits->Position()));
    UpdateExample();
}

void TOptionsDlg::SaveFileDigitsChange() {
    const QString text = SaveFileDigits->text();
    SpinSaveFileDigits->setPosition(text.isEmpty() ? 1 : std::clamp(LeadingNumber(text), 1, 10));
    UpdateExample();
}

void TOptionsDlg::SpinSaveFileDigitsClick() {
    SaveFileDigits->setText(QString::number(SpinSaveFileDigits->Position()));
    UpdateExample();
}

void TOptionsDlg::UpdateExample() {
    Example->setText(OptionsSampleName(DefSaveDir->text(), SaveDate->isChecked(), SaveTime->isChecked(),
                                       SaveNum->isChecked(), std::clamp(SpinSaveFileDigits->Position(), 1, 10),
                                       platform::Now()));
}

void TOptionsDlg::PlayBtnClick() {
    platform::PlaySoundFile(AlarmName->text());
}

void TOptionsDlg::StopBtnClick() {
    platform::StopSound();
}

void TOptionsDlg::AlarmBrowseBtnClick() {
    if (const std::optional<QString> chosen = AskForAlarmFile(this, AlarmName->text())) {
        AlarmName->setText(*chosen);
    }
}

void TOptionsDlg::BrowseBtnClick() {
    BrowseFolderInto(DefSaveDir, QDir::currentPath(), this);
}

bool TOptionsDlg::Ask(const QString& text) {
    return platform::AskYesNo(this, QStringLiteral("Confirm"), text);
}

void TOptionsDlg::ViewBtnClick() {
    ChangeAllViews(host_, DMenu->isChecked(), DBrightness->isChecked(), DStatusLines->isChecked());
}

void TOptionsDlg::SizeBtnClick() {
    const WindowSize size = DThumbnail->isChecked()   ? WindowSize::Thumbnail
                            : DResizable->isChecked() ? WindowSize::Resizable
                                                      : WindowSize::Original;
    if (!DThumbnail->isChecked() && !DOriginal->isChecked() && !DResizable->isChecked()) {
        return; // no size chosen: nothing to apply
    }
    ChangeAllSizes(host_, size);
}

void TOptionsDlg::DefASaveBtnClick() {
    ChangeAllAutoSave(host_, DASave->isChecked());
}

void TOptionsDlg::FolderBtnClick() {
    if (!DefSaveDir->text().endsWith(QLatin1Char('/'))) {
        DefSaveDir->setText(DefSaveDir->text() + QLatin1Char('/'));
    }
    const QString folder = DefSaveDir->text();
    if (!MakeFolderPath(folder) || !FolderTakesFiles(folder)) {
        ShowErrorBox(this, QStringLiteral("Cannot access the directory \"") + folder + QLatin1Char('"'));
        DefSaveDir->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!Ask(QStringLiteral("Are you sure you want to set ALL the cameras to save files in \"") + folder +
             QStringLiteral("\"?"))) {
        return;
    }
    ChangeAllSaveDirs(host_, CutToChars(folder, kLongText));
}

void TOptionsDlg::TIntervalBtnClick() {
    const int n = std::clamp(TUpDownInterval->Position(), kMinIntervalSeconds, kMaxIntervalSeconds);
    TUpDownInterval->setPosition(n);
    if (!Ask(QStringLiteral("Are you sure you want to set ALL the cameras to check for new pictures every ") +
             QString::number(n) + QStringLiteral(" seconds?"))) {
        return;
    }
    ChangeAllIntervals(host_, n);
}

void TOptionsDlg::Refuse(QWidget* page, QLineEdit* field, const QString& caption, const QString& text) {
    PageControl1->setCurrentWidget(page);
    field->setFocus(Qt::OtherFocusReason);
    ShowErrorBox(this, text, caption);
}

void TOptionsDlg::OKButtonClick() {
    if (Edit1->text() != Edit2->text()) {
        Refuse(GeneralSheet, Edit1, QStringLiteral("Password Invalid"),
               QStringLiteral("The restore from tray password values are not the same."));
        return;
    }
    // Pasted text passes the digit filter, and a stored number may be wider than the field.
    const QString stale = StaleFactor->text();
    const bool digitsOnly = !stale.isEmpty() && std::all_of(stale.begin(), stale.end(), IsDigitChar);
    if (!digitsOnly || LeadingNumber(stale) > kMaxStaleFactor) {
        Refuse(MonitorSheet, StaleFactor, QStringLiteral("Stale Warning Invalid"),
               QStringLiteral("The stale camera warning needs a whole number of refresh intervals from 0 to 99 "
                              "(0 = never)."));
        StaleFactor->selectAll();
        return;
    }
    const QString fps = StreamFps->text();
    const bool fpsDigits = !fps.isEmpty() && std::all_of(fps.begin(), fps.end(), IsDigitChar);
    if (!fpsDigits || LeadingNumber(fps) < 1 || LeadingNumber(fps) > kMostStreamFps) {
        Refuse(StreamsSheet, StreamFps, QStringLiteral("Frame Rate Invalid"),
               QStringLiteral("Streams are shown at 1 to 30 frames a second."));
        StreamFps->selectAll();
        return;
    }
    done(mrOk);
}

void TOptionsDlg::HelpButtonClick() {
    if (OnHelp) {
        const int page = PageControl1->currentIndex();
        OnHelp(PageControl1->currentWidget() == StreamsSheet ? kHelpOptionsStreams : kHelpOptionsFirst + page);
    }
}

bool EditOptions(SettingsRecord& settings, OptionsHost& host, QWidget* owner) {
    TOptionsDlg dialog(settings, host, owner);
    dialog.PageControl1->setCurrentIndex(std::clamp(LastPage(), 0, dialog.PageControl1->count() - 1));
    CenterOnScreen(dialog);
    DialogRunner<TOptionsDlg>::Run(dialog);
    LastPage() = dialog.PageControl1->currentIndex();
    if (dialog.result() != mrOk) {
        return false;
    }
    dialog.ReadInto(settings);
    if (dialog.ReopenAtStart->isChecked() != host.ReopenSession()) {
        host.SetReopenSession(dialog.ReopenAtStart->isChecked());
    }
    return true;
}

void SetOptionsRunnerForTest(std::function<void(TOptionsDlg&)> runner) {
    DialogRunner<TOptionsDlg>::Set(std::move(runner));
}

int OptionsPage() {
    return LastPage();
}

void SetOptionsPage(int page) {
    LastPage() = page;
}

void SetAlarmFileAnswerForTest(std::function<std::optional<QString>(const QString& proposed)> answer) {
    AlarmAnswer() = std::move(answer);
}

} // namespace vexa

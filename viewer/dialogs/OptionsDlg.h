#pragma once

#include "viewer/storage/SettingsRecord.h"

#include <QDialog>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace vexa {

class IntervalPair;
class OptionsHost;
class TEditButton;
class TEditSpin;
class TInsetButton;

// Edits the program-wide settings on four pages. The values take effect only through OK; the
// four "Change All" buttons act at once on every camera (records and open windows) and stay
// in effect after Cancel.
class TOptionsDlg : public QDialog {
    Q_OBJECT
public:
    TOptionsDlg(const SettingsRecord& settings, OptionsHost& host, QWidget* parent = nullptr);
    ~TOptionsDlg() override;

    // The settings' side: fill the controls, and copy them back after OK (the tray password
    // protected, texts cut to their fields, MinAllHide and MinAllNew cleared). OK has made sure
    // that StaleFactor holds a number the record takes.
    void Fill(const SettingsRecord& settings);
    void ReadInto(SettingsRecord& settings) const;

    // Help at a context number; ShowHelp unless a test replaces it.
    std::function<void(int)> OnHelp;

    // The text both password edits start with while a password is set; it cannot be typed.
    static QString PasswordFiller();

    // Controls, by their form names.
    QTabWidget* PageControl1 = nullptr;
    QWidget* GeneralSheet = nullptr;
    QWidget* MonitorSheet = nullptr;
    QWidget* CamerasSheet = nullptr;
    QWidget* NewCameraSheet = nullptr;
    QWidget* StreamsSheet = nullptr;
    TInsetButton* OKButton = nullptr;
    TInsetButton* CancelButton = nullptr;
    TInsetButton* HelpButton = nullptr;

    QCheckBox* ConfirmDelete = nullptr;
    QCheckBox* CIncludeMain = nullptr;
    QCheckBox* ReopenAtStart = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Proxy = nullptr;
    QLineEdit* ProxyPort = nullptr;

    QLineEdit* MInterval = nullptr;
    TEditSpin* MUpDownInterval = nullptr;
    QLineEdit* MIntervalMin = nullptr;
    TEditSpin* MUpDownIntervalMin = nullptr;
    QCheckBox* Alarm = nullptr;
    TInsetButton* PlayBtn = nullptr;
    TInsetButton* InsetButton2 = nullptr;
    QLineEdit* AlarmName = nullptr;
    TEditButton* AlarmBrowseBtn = nullptr;
    QLineEdit* StaleFactor = nullptr;
    QLineEdit* StreamFps = nullptr;
    TEditSpin* SpinStreamFps = nullptr;
    QCheckBox* DesktopNotices = nullptr;

    QGroupBox* OpeningGroup = nullptr;
    QButtonGroup* OpeningItems = nullptr; // ids 0, 1, 2
    QCheckBox* AutoSaveMaster = nullptr;
    QCheckBox* SaveDate = nullptr;
    QCheckBox* SaveTime = nullptr;
    QCheckBox* SaveNum = nullptr;
    QCheckBox* SaveNumReset = nullptr;
    QLineEdit* SaveFileDigits = nullptr;
    TEditSpin* SpinSaveFileDigits = nullptr;
    QLineEdit* Example = nullptr;

    QCheckBox* DMenu = nullptr;
    QCheckBox* DBrightness = nullptr;
    QCheckBox* DStatusLines = nullptr;
    TInsetButton* ViewBtn = nullptr;
    QRadioButton* DThumbnail = nullptr;
    QRadioButton* DOriginal = nullptr;
    QRadioButton* DResizable = nullptr;
    TInsetButton* SizeBtn = nullptr;
    QLineEdit* TInterval = nullptr;
    TEditSpin* TUpDownInterval = nullptr;
    QLineEdit* TIntervalMin = nullptr;
    TEditSpin* TUpDownIntervalMin = nullptr;
    TInsetButton* TIntervalBtn = nullptr;
    QCheckBox* DASave = nullptr;
    TInsetButton* DefASaveBtn = nullptr;
    QLineEdit* DefSaveDir = nullptr;
    TEditButton* EditButton1 = nullptr;
    TInsetButton* FolderBtn = nullptr;

    // Handlers.
    void FormShow();
    void SaveFileDigitsChange();
    void SpinSaveFileDigitsClick();
    void UpdateExample();
    void PlayBtnClick();
    void StopBtnClick();
    void AlarmBrowseBtnClick();
    void BrowseBtnClick();
    void ViewBtnClick();
    void SizeBtnClick();
    void DefASaveBtnClick();
    void FolderBtnClick();
    void TIntervalBtnClick();
    void OKButtonClick();
    void HelpButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildGeneral();
    void BuildMonitor();
    void BuildCameras();
    void BuildNewCamera();
    void BuildStreams();
    void BuildButtons();
    void WidenForTabs();
    bool Ask(const QString& text);
    void Refuse(QWidget* page, QLineEdit* field, const QString& caption, const QString& text);

    OptionsHost& host_;
    QByteArray storedPassword_;
    IntervalPair* monitorInterval_ = nullptr;
    IntervalPair* timerInterval_ = nullptr;
};

// Shows the Options dialog modally over owner, on the page it was last closed on in this run.
// On OK the settings hold the dialog's values and true is returned; the caller saves them.
bool EditOptions(SettingsRecord& settings, OptionsHost& host, QWidget* owner);

// Runs each dialog of EditOptions in place of its modal loop: shown, not modal; the test drives
// it and closes it through its buttons; an empty function restores the real loop.
void SetOptionsRunnerForTest(std::function<void(TOptionsDlg&)> runner);

// The page EditOptions opens on next (0 "General" .. 3 "New Camera Defaults").
int OptionsPage();
void SetOptionsPage(int page);

// Answers the alarm file picker in place of the user: the chosen file, or nothing for Cancel.
// It is given the proposed file name.
void SetAlarmFileAnswerForTest(std::function<std::optional<QString>(const QString& proposed)> answer);

} // namespace vexa

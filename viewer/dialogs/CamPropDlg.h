#pragma once

#include "viewer/storage/CameraExtras.h"
#include "viewer/storage/SettingsRecord.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace vexa {

class AddressTest;
struct AddressTestResult;
class RtspTrial;
struct RtspTrialResult;
class IntervalPair;
class TEditButton;
class TEditSpin;
class TInsetButton;
struct CameraRecord;

// Edits one camera: name, picture address, refresh time, home page, credentials, the transport
// of a stream and picture saving. OK closes only when the name, the address and the picture folder and file name are
// usable; every close, Cancel included, first tries the sample file name (making its folder).
class TCamPropDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCamPropDlg(const SettingsRecord& settings, QWidget* parent = nullptr);
    ~TCamPropDlg() override;

    // The caller's side: the record's fields into the controls, and back after OK (texts cut to
    // their fields, a "/" after a folder, the refresh time kept within 5..9999).
    void Fill(const CameraRecord& record);
    void ReadInto(CameraRecord& record) const;

    // The stream transport chosen; stored in the camera's side file by OK when it changed.
    RtspTransport ChosenTransport() const;

    // The refresh time as the close check leaves it.
    int IntervalSeconds() const;

    // Help at a context number; ShowHelp unless a test replaces it.
    std::function<void(int)> OnHelp;

    static constexpr int kHelpContext = 106;

    // Controls, by their form names.
    QLineEdit* Desc = nullptr;
    QLineEdit* URL = nullptr;
    TInsetButton* TestButton = nullptr;
    QLabel* TestResult = nullptr; // the Test button's outcome, in words
    QLineEdit* Interval = nullptr;
    TEditSpin* UpDownInterval = nullptr;
    QLineEdit* IntervalMin = nullptr;
    TEditSpin* UpDownIntervalMin = nullptr;
    QLineEdit* Web = nullptr;
    QLineEdit* UserID = nullptr;
    QLineEdit* Password = nullptr;
    QLabel* TransportLabel = nullptr;
    QComboBox* Transport = nullptr; // Auto, TCP, UDP; enabled for rtsp:// addresses
    QCheckBox* aSave = nullptr;
    QLabel* FolderLabel = nullptr;
    QLineEdit* SaveDir = nullptr;
    TEditButton* BrowseBtn = nullptr;
    QLabel* NameLabel = nullptr;
    QLineEdit* SaveName = nullptr;
    QLabel* NumberLabel = nullptr;
    QLineEdit* SaveNum = nullptr;
    TEditSpin* SaveNumSpin = nullptr;
    QLineEdit* Example = nullptr;
    TInsetButton* OKButton = nullptr;
    TInsetButton* CancelButton = nullptr;
    TInsetButton* HelpButton = nullptr;

    // While set, the picture base name follows the camera name.
    bool NameFollowsDesc = false;

    // Handlers.
    void FormShow();
    void aSaveClick();
    void SaveNumChange();
    void SaveNumSpinClick();
    void UpdateExample();
    void DescChange();
    void URLChange();
    void BrowseBtnClick();
    void HelpBtnClick();
    // One fetch of the address with the login and the proxy as they stand (for a stream: one
    // frame with the login and the transport chosen); the outcome shows in TestResult while
    // the dialog stays usable. Closing the dialog ends a test still running.
    void TestBtnClick();
    AddressTest* Tester() const { return tester_; }
    RtspTrial* StreamTester() const { return rtspTester_; }

protected:
    void showEvent(QShowEvent* event) override;
    // The close check: every way of closing comes here.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    bool Refuse(const QString& text, QWidget* focus);
    int Digits() const;
    void SetTransport(RtspTransport transport);

    void ShowTestResult(const AddressTestResult& result);
    void ShowStreamTestResult(const RtspTrialResult& result);
    void CancelTests();

    SettingsRecord settings_;
    std::int32_t camId_ = 0;
    CameraExtras extras_; // the camera's side file as Fill found it
    IntervalPair* interval_ = nullptr;
    AddressTest* tester_ = nullptr;
    RtspTrial* rtspTester_ = nullptr;
};

// Shows the Camera Properties dialog modally over owner for record. On OK the record holds the
// edits and true is returned; on Cancel the record is unchanged.
bool EditCameraProperties(CameraRecord& record, const SettingsRecord& settings, QWidget* owner);

// Runs each dialog of EditCameraProperties in place of its modal loop: shown, not modal; the
// test drives it and closes it through its buttons; an empty function restores the real loop.
void SetCamPropRunnerForTest(std::function<void(TCamPropDlg&)> runner);

} // namespace vexa

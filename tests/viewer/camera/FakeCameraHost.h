#pragma once

#include "viewer/camera/CameraForm.h"
#include "viewer/camera/CameraHost.h"
#include "viewer/feed/FeedRegistry.h"
#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsRecord.h"

#include <QString>
#include <functional>
#include <map>

namespace vexa::test {

// The main window's side of a camera window, as far as the window tests need it: records in
// memory, the settings, and a log of the window-group calls.
class FakeCameraHost : public CameraHost {
public:
    FakeCameraHost();

    SettingsRecord settings;
    FeedRegistry feeds{settings};
    std::map<int, CameraRecord> records;
    std::function<bool(CameraRecord&)> editAnswer; // the Properties dialog; nullptr = Cancel

    int windowClosedCalls = 0;
    int shrinkCalls = 0;
    int restoreCalls = 0;
    int minimizeCalls = 0;
    int leaveCalls = 0;
    int aboutCalls = 0;
    int renamedCalls = 0;
    bool allMinimized = false;
    QList<int> helpContexts;

    const SettingsRecord& Settings() const override { return settings; }
    FeedRegistry& Feeds() override { return feeds; }
    bool FindCamera(int camId, CameraRecord& record) override;
    bool StoreCamera(const CameraRecord& record) override;
    bool EditCamera(CameraRecord& record, QWidget* owner) override;
    void CameraRenamed(const CameraRecord&) override { ++renamedCalls; }
    void WindowClosed(TCameraForm& form) override;
    void ShrinkToTray() override { ++shrinkCalls; }
    void RestoreTopAll(TCameraForm&) override { ++restoreCalls; }
    void MinimizeAll() override { ++minimizeCalls; }
    bool AllMinimized() const override { return allMinimized; }
    void LeaveAllMinimized() override {
        ++leaveCalls;
        allMinimized = false;
    }
    void ShowAbout(QWidget*) override { ++aboutCalls; }
    void ShowHelp(int context) override { helpContexts.push_back(context); }
};

} // namespace vexa::test

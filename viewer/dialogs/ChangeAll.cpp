#include "viewer/dialogs/ChangeAll.h"

#include "viewer/dialogs/ChangeableWindow.h"
#include "viewer/dialogs/OptionsHost.h"

#include <vector>

namespace vexa {

void ChangeAllViews(OptionsHost& host, bool menu, bool brightness, bool statusLines) {
    for (ChangeableWindow* window : host.OpenCameraWindows()) {
        window->ShowParts(menu, brightness, statusLines);
    }
    SetViewOfAllCameras(host.Cameras(), menu, brightness, statusLines);
}

void ChangeAllSizes(OptionsHost& host, WindowSize size) {
    for (ChangeableWindow* window : host.OpenCameraWindows()) {
        window->ShowAtSize(size);
    }
    SetSizeOfAllCameras(host.Cameras(), size);
}

void ChangeAllAutoSave(OptionsHost& host, bool autoSave) {
    for (ChangeableWindow* window : host.OpenCameraWindows()) {
        window->SetAutoSave(autoSave);
    }
    SetAutoSaveOfAllCameras(host.Cameras(), autoSave);
}

void ChangeAllSaveDirs(OptionsHost& host, const QString& folder) {
    for (ChangeableWindow* window : host.OpenCameraWindows()) {
        window->SetSaveFolder(folder);
    }
    SetSaveDirOfAllCameras(host.Cameras(), folder);
}

void ChangeAllIntervals(OptionsHost& host, int seconds) {
    std::vector<CameraRecord> written;
    SetIntervalOfAllCameras(host.Cameras(), seconds, [&](const CameraRecord& record) { written.push_back(record); });
    // The restarts come after the list is replaced, so nothing they do meets the rewrite.
    const std::vector<ChangeableWindow*> windows = host.OpenCameraWindows();
    int delay = 0;
    for (const CameraRecord& record : written) {
        if (host.RestartMonitorEntry(record, delay)) {
            delay += 2;
        }
        for (ChangeableWindow* window : windows) {
            if (window->CameraId() == record.CamID) {
                window->Restart(record, delay);
                delay += 2;
                break;
            }
        }
    }
}

} // namespace vexa

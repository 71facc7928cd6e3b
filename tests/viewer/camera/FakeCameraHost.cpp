/*
 * Stands in for the application around camera windows, keeping records in a map by camera id that
 * tests fill and read directly.
 */
#include "tests/viewer/camera/FakeCameraHost.h"

namespace vexa::test {

FakeCameraHost::FakeCameraHost() {
    settings.FetchTimeout = 600;
    settings.IncludeNum = true;
    settings.SaveFileDigits = 5;
    settings.LastTick = platform::Now();
}

// On an unknown id the caller's record stays untouched.
bool FakeCameraHost::FindCamera(int camId, CameraRecord& record) {
    const auto it = records.find(camId);
    if (it == records.end()) {
        return false;
    }
    record = it->second;
    return true;
}

bool FakeCameraHost::StoreCamera(const CameraRecord& record) {
    records[record.CamID] = record;
    return true;
}

bool FakeCameraHost::EditCamera(CameraRecord& record, QWidget*) {
    return editAnswer ? editAnswer(record) : false;
}

void FakeCameraHost::WindowClosed(TCameraForm& form) {
    ++windowClosedCalls;
    CameraRecord record;
    // The window's state is laid over the stored record; a camera without one is counted but not
    // stored.
    if (FindCamera(form.CameraId(), record)) {
        form.StoreStateInto(record);
        StoreCamera(record);
    }
}

} // namespace vexa::test

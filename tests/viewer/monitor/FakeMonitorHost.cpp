#include "tests/viewer/monitor/FakeMonitorHost.h"

namespace vexa::test {

FakeMonitorHost::FakeMonitorHost() {
    settings.FetchTimeout = 30;
    settings.MInterval = 600;
    settings.LastTick = platform::Now();
}

bool FakeMonitorHost::FindCamera(std::int32_t camId, CameraRecord& record) {
    const auto it = records.find(camId);
    if (it == records.end()) {
        return false;
    }
    record = it->second;
    return true;
}

void FakeMonitorHost::OpenCameraWindow(std::int32_t camId, const platform::SockAddrIn& address,
                                       const CameraPicture& picture) {
    Opened window;
    window.camId = camId;
    window.address = address;
    window.picture = picture.jpeg;
    opened.push_back(window);
    openWindows.insert(camId);
}

void FakeMonitorHost::StaleChanged(std::int32_t camId, bool stale, const CameraPicture& picture) {
    staleReports.push_back({camId, stale, picture.jpeg});
}

} // namespace vexa::test

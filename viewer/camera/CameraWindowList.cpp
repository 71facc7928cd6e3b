#include "viewer/camera/CameraWindowList.h"

#include "platform/Prompt.h"
#include "viewer/camera/CameraForm.h"
#include "viewer/storage/CameraRecord.h"

#include <algorithm>

namespace vexa {

namespace {

void LostCamera(int which) {
    platform::ShowBox(nullptr, platform::AppCaption(), platform::MsgIcon::Information,
                      QStringLiteral("MainForm lost a camera (%1)").arg(which));
}

} // namespace

CameraWindowList::~CameraWindowList() = default;

std::vector<TCameraForm*> CameraWindowList::Windows() const {
    std::vector<TCameraForm*> windows;
    for (const auto& form : windows_) {
        windows.push_back(form.get());
    }
    return windows;
}

TCameraForm* CameraWindowList::Find(std::int32_t camId) const {
    for (const auto& form : windows_) {
        if (form->CameraId() == camId) {
            return form.get();
        }
    }
    return nullptr;
}

TCameraForm& CameraWindowList::Add(std::unique_ptr<TCameraForm> form) {
    windows_.push_back(std::move(form));
    return *windows_.back();
}

bool CameraWindowList::Remove(TCameraForm& form) {
    if (windows_.empty()) {
        LostCamera(2);
        return false;
    }
    const auto it =
        std::find_if(windows_.begin(), windows_.end(), [&form](const auto& listed) { return listed.get() == &form; });
    if (it == windows_.end()) {
        LostCamera(1);
        return false;
    }
    // The window is still inside its own close handling: it goes once that is over.
    it->release()->deleteLater();
    windows_.erase(it);
    return true;
}

void CameraWindowList::TickAll() const {
    // A tick may close a window (and so change the list).
    for (TCameraForm* form : Windows()) {
        const auto still = Windows();
        if (std::find(still.begin(), still.end(), form) != still.end()) {
            form->Tick();
        }
    }
}

std::optional<LiveCounters> CameraWindowList::LiveCountersOf(std::int32_t camId) const {
    const TCameraForm* form = Find(camId);
    if (!form) {
        return std::nullopt;
    }
    CameraRecord state;
    form->StoreStateInto(state);
    return LiveCounters{state.SaveNum, state.ASave};
}

} // namespace vexa

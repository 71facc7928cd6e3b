#include "viewer/storage/CameraMoves.h"

#include "viewer/storage/CabIndexRules.h"

namespace vexa {

bool RewriteAfterCabinetMove(const CameraList& list, const std::vector<std::int32_t>& oldPositions) {
    return list.Rewrite([&oldPositions](CameraRecord& record) {
        record.CabIndex = cabindex::AfterMove(record.CabIndex, oldPositions);
        return RecordAction::Keep;
    });
}

bool MoveCamerasToCabinet(const CameraList& list, const std::unordered_set<std::int32_t>& selected, std::int32_t from,
                          std::int32_t to) {
    return list.Rewrite([&](CameraRecord& record) {
        record.CabIndex = cabindex::AfterCamerasMoved(record.CabIndex, selected.contains(record.CamID), from, to);
        return RecordAction::Keep;
    });
}

std::vector<std::int32_t> CopyCamerasToCabinet(const CameraList& list, const std::vector<std::int32_t>& cameras,
                                               std::int32_t to) {
    std::vector<std::int32_t> copies;
    for (const std::int32_t camId : cameras) {
        CameraRecord record;
        if (!list.Find(camId, record)) {
            continue;
        }
        record.CabIndex = to;
        if (list.Add(record)) {
            copies.push_back(record.CamID);
        }
    }
    return copies;
}

} // namespace vexa

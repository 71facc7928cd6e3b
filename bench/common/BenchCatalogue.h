#pragma once

#include "viewer/storage/CameraRecord.h"
#include "viewer/storage/SettingsFile.h"

#include <QString>
#include <functional>

namespace vexa::bench {

// Writes the settings and a catalogue of one cabinet holding `cameras` new cameras (identifiers
// from 2) into the data folder the paths name; `fill` sets what each camera needs.
void WriteOneCabinet(SettingsRecord& settings, const QString& cabinet, int cameras,
                     const std::function<void(CameraRecord& record, int index)>& fill);

} // namespace vexa::bench

/*
 * Saves the settings, then a cabinet file of one line, then one record per camera through
 * CameraList. Every file goes where Paths() points, so the paths must be set up first.
 */
#include "bench/common/BenchCatalogue.h"

#include "viewer/paths/AppPaths.h"
#include "viewer/storage/CameraList.h"

#include <QFile>

namespace vexa::bench {

void WriteOneCabinet(SettingsRecord& settings, const QString& cabinet, int cameras,
                     const std::function<void(CameraRecord& record, int index)>& fill) {
    SaveSettings(Paths().SettingsFile, settings);
    QFile cabinets(Paths().CabinetFile);
    cabinets.open(QIODevice::WriteOnly);
    cabinets.write(cabinet.toUtf8() + "\r\n");
    cabinets.close();
    const CameraList list = CameraList::AtPaths();
    list.CreateIfMissing();
    for (int i = 0; i < cameras; ++i) {
        CameraRecord record = NewCameraRecord(settings);
        record.CamID = i + 2;
        record.CabIndex = 0;
        // Runs after the identifier and cabinet are set, so the callback can override either.
        fill(record, i);
        list.Store(record);
    }
}

} // namespace vexa::bench

#pragma once

#include <QString>
#include <cstdint>

class QListWidget;
class QListWidgetItem;

namespace vexa {

class CameraList;
struct CameraRecord;

// The camera list pane shows the cameras of one cabinet: caption Desc, data CamID.
constexpr int kCamIdRole = 0x0100; // Qt::UserRole

// Refills the pane with the cameras whose CabIndex is `position` (-1: no cabinet selected),
// sorted by caption. A missing list file is created empty.
void RefillCameraList(QListWidget* view, const CameraList& list, int position);

// Adds the camera's row (its name, editable in place); rows sort by NameLess. The caller sorts
// once it has added what it adds.
QListWidgetItem* AddCameraItem(QListWidget* view, const CameraRecord& record);

std::int32_t CamIdOf(const QListWidgetItem* item);

// A camera name as typed in place, as it is stored: without trailing spaces, cut to 40
// characters and to what the file's 40 bytes hold.
QString CameraNameFromEdit(const QString& typed);

} // namespace vexa

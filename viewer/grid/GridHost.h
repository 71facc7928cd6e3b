#pragma once

#include <cstdint>

class QWidget;

namespace vexa {

class FeedRegistry;
struct CameraPicture;
struct CameraRecord;
struct SettingsRecord;
class TGridForm;

// What a grid window needs from the main window, which implements it.
class GridHost {
public:
    virtual ~GridHost() = default;

    virtual const SettingsRecord& Settings() const = 0;
    // The feeds of the cameras shown; a cell takes its camera's from here.
    virtual FeedRegistry& Feeds() = 0;
    virtual bool FindCamera(int camId, CameraRecord& record) = 0;

    // Opens the camera's window showing `picture` first (empty: the start picture), or brings
    // its open one to the front.
    virtual void OpenCameraFromGrid(std::int32_t camId, const CameraPicture& picture) = 0;
    // The Camera Properties dialog for the camera, owned by `owner`; a confirmed change is
    // stored and reaches every view of the camera.
    virtual void EditCameraFromGrid(std::int32_t camId, QWidget* owner) = 0;
    // The camera's home page in the browser, when it has one.
    virtual void OpenWebsite(std::int32_t camId) = 0;
    virtual void ShowHelp(int context) = 0;

    // Called once while the grid closes; the host releases it afterwards.
    virtual void GridClosed(TGridForm& grid) = 0;
};

} // namespace vexa

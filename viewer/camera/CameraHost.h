#pragma once

class QWidget;

namespace vexa {

class FeedRegistry;
struct CameraRecord;
struct SettingsRecord;
class TCameraForm;

// What a camera window needs from the main window. The main window implements it; a camera
// window never reaches the main window any other way.
class CameraHost {
public:
    virtual ~CameraHost() = default;

    // The program-wide settings (the main window's working copy).
    virtual const SettingsRecord& Settings() const = 0;

    // The feeds of the cameras shown; the window takes its camera's from here.
    virtual FeedRegistry& Feeds() = 0;

    // Reads the camera's record by CamID (with the live SaveNum and ASave of its open window).
    virtual bool FindCamera(int camId, CameraRecord& record) = 0;

    // Writes the record back by its CamID.
    virtual bool StoreCamera(const CameraRecord& record) = 0;

    // Shows the Camera Properties dialog for the record; true when the user confirmed it.
    virtual bool EditCamera(CameraRecord& record, QWidget* owner) = 0;

    // Refreshes the camera's name in the main window's lists and in its monitor entry.
    virtual void CameraRenamed(const CameraRecord& record) = 0;

    // Called once while the window closes: stores its state and releases it.
    virtual void WindowClosed(TCameraForm& form) = 0;

    // Window-group commands.
    virtual void ShrinkToTray() = 0;
    virtual void RestoreTopAll(TCameraForm& caller) = 0;
    virtual void MinimizeAll() = 0;
    virtual bool AllMinimized() const = 0;
    virtual void LeaveAllMinimized() = 0;

    // The About box, owned by the window, and the help file at a context number.
    virtual void ShowAbout(QWidget* owner) = 0;
    virtual void ShowHelp(int context) = 0;
};

} // namespace vexa

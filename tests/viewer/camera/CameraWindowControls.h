#pragma once

// The camera window as a user sees it: its controls by their object names, the sizes of its
// parts, the picture painted, and what Save As offers.
#include "tests/support/WindowControls.h"
#include "viewer/camera/CameraForm.h"
#include "viewer/camera/PictureSaveDialog.h"
#include "viewer/storage/CameraRecord.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

namespace vexa::test {

inline QLabel* TimerStatusOf(const TCameraForm& window) {
    return Control<QLabel>(window, "TimerStatus");
}
inline QLabel* ImageStatusOf(const TCameraForm& window) {
    return Control<QLabel>(window, "ImageStatus");
}
inline QWidget* PaintBoxOf(const TCameraForm& window) {
    return Control<QWidget>(window, "PaintBox");
}
inline QWidget* GammaPanelOf(const TCameraForm& window) {
    return Control<QWidget>(window, "Panel1");
}
inline QWidget* StatusPanelOf(const TCameraForm& window) {
    return Control<QWidget>(window, "Panel2");
}
inline QMenuBar* MenuBarOf(const TCameraForm& window) {
    return Control<QMenuBar>(window, "MainMenu");
}

// The parts' heights as the window lays them out. The status panel keeps
// its height while hidden; the menu bar's is its height while shown.
inline int StatusPanelHeightOf(const TCameraForm& window) {
    return StatusPanelOf(window)->height();
}
inline int MenuHeightOf(const TCameraForm& window) {
    return MenuBarOf(window)->height();
}
// What the window hands back to its camera's record: the number of the next picture and the
// Auto Save check among it.
inline CameraRecord StateOf(const TCameraForm& window) {
    CameraRecord record;
    window.StoreStateInto(record);
    return record;
}

// The file Save As offers (its folder and name), found by choosing it (even while the item is
// disabled) and cancelling; empty when the command opens no dialog.
inline QString SaveAsOffer(const TCameraForm& window) {
    QString offered;
    PictureSaveDialog::SetAnswerForTest([&](const PictureSaveDialog& dialog) -> std::optional<QString> {
        offered = QDir(dialog.InitialDir).filePath(dialog.FileName);
        return std::nullopt;
    });
    emit MenuItem(window, "MSaveAs")->triggered(false);
    PictureSaveDialog::SetAnswerForTest({});
    return offered;
}

// A new picture from the camera's feed, as a finished fetch hands it to its views.
inline void DeliverPicture(const TCameraForm& window, const QByteArray& jpeg) {
    CameraPicture picture;
    picture.jpeg = jpeg;
    emit window.Feed().pictureArrived(picture);
}

// The picture area's painted pixels, the size of the picture shown.
inline RgbPicture PaintedPicture(const TCameraForm& window) {
    const QImage painted = PaintBoxOf(window)->grab().toImage().convertToFormat(QImage::Format_RGB888);
    const int width = std::min(painted.width(), window.Picture().width);
    const int height = std::min(painted.height(), window.Picture().height);
    RgbPicture picture(width, height);
    for (int y = 0; y < height; ++y) {
        std::copy_n(painted.constScanLine(y), 3 * width, picture.row(y));
    }
    return picture;
}

// The picture area as it is on the screen now (the window's buffer), without painting it again.
inline RgbPicture ShownPicture(const TCameraForm& window) {
    const QWidget* box = PaintBoxOf(window);
    const QPoint at = box->mapTo(&window, QPoint(0, 0));
    const int width = std::min(box->width(), window.Picture().width);
    const int height = std::min(box->height(), window.Picture().height);
    const QImage shown = window.screen()
                             ->grabWindow(window.winId(), at.x(), at.y(), width, height)
                             .toImage()
                             .convertToFormat(QImage::Format_RGB888);
    RgbPicture picture(shown.width(), shown.height());
    for (int y = 0; y < shown.height(); ++y) {
        std::copy_n(shown.constScanLine(y), 3 * shown.width(), picture.row(y));
    }
    return picture;
}

} // namespace vexa::test

#include "viewer/imaging/FrameInPlace.h"

#include <QImage>
#include <QPaintEngine>
#include <QRegion>
#include <QTransform>
#include <cmath>

namespace vexa {

bool PaintFrameInPlace(QPainter& painter, const VideoFrame& frame, QPoint at) {
    QPaintEngine* engine = painter.paintEngine();
    if (frame.empty() || engine == nullptr || engine->type() != QPaintEngine::Raster ||
        engine->paintDevice() == nullptr || engine->paintDevice()->devType() != QInternal::Image) {
        return false;
    }
    auto* image = static_cast<QImage*>(engine->paintDevice());
    // Opaque 0xffRRGGBB pixels mean the same in both.
    if ((image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1.0 || !image->isDetached()) {
        return false;
    }
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxTranslate || toDevice.dx() != std::floor(toDevice.dx()) ||
        toDevice.dy() != std::floor(toDevice.dy())) {
        return false;
    }
    const QRect place(at.x(), at.y(), frame.width(), frame.height());
    const QRect target = place.translated(static_cast<int>(toDevice.dx()), static_cast<int>(toDevice.dy()));
    if (!image->rect().contains(target)) {
        return false;
    }
    // What is painted now (device coordinates), and the painter's own clip (its coordinates).
    const QRegion system = engine->systemClip();
    if (!system.isEmpty() && !(QRegion(target) - system).isEmpty()) {
        return false;
    }
    if (painter.hasClipping() && !(QRegion(place) - painter.clipRegion()).isEmpty()) {
        return false;
    }
    std::uint8_t* rows = image->bits() + static_cast<qsizetype>(target.y()) * image->bytesPerLine() +
                         static_cast<qsizetype>(target.x()) * 4;
    return frame.ConvertInto(rows, static_cast<int>(image->bytesPerLine()));
}

} // namespace vexa

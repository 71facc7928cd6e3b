/*
 * Converts a video frame straight into the image a painter is drawing on. PaintFrameInPlace asks
 * PaintedRows for the address of the frame's rectangle and converts only when it gets one; each
 * doubtful case yields a null address, and the caller must then draw normally.
 */
#include "viewer/imaging/FrameInPlace.h"

#include <QImage>
#include <QPaintEngine>
#include <QRegion>
#include <QTransform>
#include <cmath>

namespace vexa {

RowsInPlace PaintedRows(QPainter& painter, QRect place) {
    QPaintEngine* engine = painter.paintEngine();
    if (place.isEmpty() || engine == nullptr || engine->type() != QPaintEngine::Raster ||
        engine->paintDevice() == nullptr || engine->paintDevice()->devType() != QInternal::Image) {
        return {};
    }
    auto* image = static_cast<QImage*>(engine->paintDevice());
    // Opaque 0xffRRGGBB pixels mean the same in both.
    if ((image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1.0 || !image->isDetached()) {
        return {};
    }
    const QTransform toDevice = painter.deviceTransform();
    // A fractional shift would need blending between pixels, which a direct write cannot do.
    if (toDevice.type() > QTransform::TxTranslate || toDevice.dx() != std::floor(toDevice.dx()) ||
        toDevice.dy() != std::floor(toDevice.dy())) {
        return {};
    }
    const QRect target = place.translated(static_cast<int>(toDevice.dx()), static_cast<int>(toDevice.dy()));
    if (!image->rect().contains(target)) {
        return {};
    }
    // What is painted now (device coordinates), and the painter's own clip (its coordinates).
    const QRegion system = engine->systemClip();
    // An empty system clip means no limit; otherwise any part of the target outside it refuses the
    // whole write.
    if (!system.isEmpty() && !(QRegion(target) - system).isEmpty()) {
        return {};
    }
    if (painter.hasClipping() && !(QRegion(place) - painter.clipRegion()).isEmpty()) {
        return {};
    }
    // bits() would detach a shared image and return a copy's memory; the isDetached test above
    // rules that out. Each pixel takes 4 bytes.
    return {image->bits() + static_cast<qsizetype>(target.y()) * image->bytesPerLine() +
                static_cast<qsizetype>(target.x()) * 4,
            image->bytesPerLine()};
}

bool PaintFrameInPlace(QPainter& painter, const VideoFrame& frame, QPoint at) {
    if (frame.empty()) {
        return false;
    }
    const RowsInPlace rows = PaintedRows(painter, QRect(at, QSize(frame.width(), frame.height())));
    return rows.first != nullptr && frame.ConvertInto(rows.first, static_cast<int>(rows.stride));
}

} // namespace vexa

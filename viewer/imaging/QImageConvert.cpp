/*
 * Moves pictures to and from QImage, either copying rows or wrapping the picture's own bytes. An
 * empty picture becomes a null QImage, and a null QImage an empty picture.
 */
#include "viewer/imaging/QImageConvert.h"

#include <cstring>

namespace vexa {

QImage ToQImage(const RgbPicture& picture) {
    if (picture.empty()) {
        return {};
    }
    QImage image(picture.width, picture.height, QImage::Format_RGB888);
    const std::size_t bytes = 3 * static_cast<std::size_t>(picture.width);
    // QImage aligns its lines to 4 bytes, so a width of 3 fills 9 bytes of a 12-byte line.
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(image.scanLine(y), picture.row(y), bytes);
    }
    return image;
}

QImage ViewAsQImage(const RgbPicture& picture) {
    if (picture.empty()) {
        return {};
    }
    // The stride is passed because QImage would otherwise assume 4-byte aligned lines.
    return QImage(picture.row(0), picture.width, picture.height, picture.stride, QImage::Format_RGB888);
}

RgbPicture FromQImage(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    RgbPicture picture(rgb.width(), rgb.height());
    const std::size_t bytes = 3 * static_cast<std::size_t>(picture.width);
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(picture.row(y), rgb.constScanLine(y), bytes);
    }
    return picture;
}

QImage ViewAsQImage(const ScreenPicture& picture) {
    if (picture.empty()) {
        return {};
    }
    return QImage(picture.row(0), picture.width, picture.height, picture.stride, QImage::Format_RGB32);
}

QImage ToQImage(const ScreenPicture& picture) {
    // copy() detaches the result from the picture's bytes, so it may outlive them.
    return ViewAsQImage(picture).copy();
}

} // namespace vexa

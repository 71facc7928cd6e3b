/*
 * Turns JPEG bytes or a video frame into a screen picture on demand and holds the result. Decodes
 * of the bytes end in TakeDecode, which files them by size and records the full size; a frame is
 * converted instead and leaves `fullSize` unset.
 */
#include "viewer/feed/CameraPicture.h"

#include <QFile>

namespace vexa {

PictureSize CameraPicture::Size() const {
    // Asked first because a reduced decode leaves `decoded` null and its own dimensions are too
    // small.
    if (!fullSize.empty()) {
        return fullSize;
    }
    if (decoded) {
        return {decoded->width, decoded->height};
    }
    return frame ? PictureSize{frame->width(), frame->height()} : PictureSize{};
}

std::shared_ptr<const ScreenPicture> CameraPicture::Decode(QString* error) {
    if (!decoded && frame) {
        decoded = frame->Picture();
        if (!decoded && error != nullptr) {
            *error = QStringLiteral("bad image");
        }
    } else if (!decoded) {
        // A held `reduced` does not count here: the bytes are decoded again at full size.
        TakeDecode(DecodeJpegForScreen(jpeg), error);
    }
    return decoded;
}

bool CameraPicture::TakeDecode(ScreenDecodeResult result, QString* error) {
    if (!result.ok() || result.picture.empty()) {
        if (error != nullptr) {
            *error = result.ok() ? QStringLiteral("empty picture") : result.error;
        }
        return false;
    }
    fullSize = result.fullSize;
    auto picture = std::make_shared<const ScreenPicture>(std::move(result.picture));
    // A 1920x1080 picture decoded to 480x270 goes to `reduced`, while `fullSize` stays 1920x1080.
    if (picture->width == result.fullSize.width && picture->height == result.fullSize.height) {
        decoded = std::move(picture);
    } else {
        reduced = std::move(picture);
    }
    return true;
}

std::shared_ptr<const ScreenPicture> CameraPicture::AtHand() const {
    if (decoded || !frame) {
        return decoded;
    }
    return frame->Picture();
}

bool CameraPicture::DecodeAtLeast(PictureSize atLeast, QString* error) {
    // An earlier reduced decode is kept even if smaller than `atLeast`; an unconverted frame also
    // passes.
    if (HoldsDecoded()) {
        return true;
    }
    if (atLeast.empty()) {
        return Decode(error) != nullptr;
    }
    return TakeDecode(DecodeJpegForScreenAtLeast(jpeg, atLeast.width, atLeast.height), error);
}

CameraPicture PictureFromFile(const QString& fileName) {
    CameraPicture picture;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        // The checksum stays 0 here, as only the bytes are filled in.
        picture.jpeg = file.readAll();
    }
    return picture;
}

} // namespace vexa

#include "viewer/feed/CameraPicture.h"

#include <QFile>

namespace vexa {

namespace {

// Takes a decode's picture into `picture`; false with the reason when there is none.
bool Take(CameraPicture& picture, ScreenDecodeResult result, QString* error) {
    if (!result.ok() || result.picture.empty()) {
        if (error != nullptr) {
            *error = result.ok() ? QStringLiteral("empty picture") : result.error;
        }
        return false;
    }
    picture.fullSize = result.fullSize;
    auto decoded = std::make_shared<const ScreenPicture>(std::move(result.picture));
    if (decoded->width == result.fullSize.width && decoded->height == result.fullSize.height) {
        picture.decoded = std::move(decoded);
    } else {
        picture.reduced = std::move(decoded);
    }
    return true;
}

} // namespace

PictureSize CameraPicture::Size() const {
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
        Take(*this, DecodeJpegForScreen(jpeg), error);
    }
    return decoded;
}

std::shared_ptr<const ScreenPicture> CameraPicture::AtHand() const {
    if (decoded || !frame) {
        return decoded;
    }
    return frame->Picture();
}

bool CameraPicture::DecodeAtLeast(PictureSize atLeast, QString* error) {
    if (HoldsDecoded()) {
        return true;
    }
    if (atLeast.empty()) {
        return Decode(error) != nullptr;
    }
    return Take(*this, DecodeJpegForScreenAtLeast(jpeg, atLeast.width, atLeast.height), error);
}

CameraPicture PictureFromFile(const QString& fileName) {
    CameraPicture picture;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        picture.jpeg = file.readAll();
    }
    return picture;
}

} // namespace vexa

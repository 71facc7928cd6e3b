#include "viewer/feed/CameraPicture.h"

#include <QFile>

namespace vexa {

std::shared_ptr<const ScreenPicture> CameraPicture::Decode(QString* error) {
    if (decoded) {
        return decoded;
    }
    if (frame) {
        decoded = frame->Picture();
        if (!decoded && error != nullptr) {
            *error = QStringLiteral("bad image");
        }
        return decoded;
    }
    ScreenDecodeResult result = DecodeJpegForScreen(jpeg);
    if (!result.ok() || result.picture.empty()) {
        if (error != nullptr) {
            *error = result.ok() ? QStringLiteral("empty picture") : result.error;
        }
        return nullptr;
    }
    decoded = std::make_shared<const ScreenPicture>(std::move(result.picture));
    return decoded;
}

QSize CameraPicture::DecodedSize() {
    if (!decoded && frame) {
        return frame->empty() ? QSize() : QSize(frame->width(), frame->height());
    }
    const std::shared_ptr<const ScreenPicture> picture = Decode();
    return picture ? QSize(picture->width, picture->height) : QSize();
}

std::shared_ptr<const ScreenPicture> CameraPicture::AtHand() const {
    if (decoded || !frame) {
        return decoded;
    }
    return frame->Picture();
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

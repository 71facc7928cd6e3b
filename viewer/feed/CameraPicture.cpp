#include "viewer/feed/CameraPicture.h"

#include <QFile>

namespace vexa {

std::shared_ptr<const ScreenPicture> CameraPicture::Decode(QString* error) {
    if (decoded) {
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

CameraPicture PictureFromFile(const QString& fileName) {
    CameraPicture picture;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        picture.jpeg = file.readAll();
    }
    return picture;
}

} // namespace vexa

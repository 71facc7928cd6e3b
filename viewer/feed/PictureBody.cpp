#include "viewer/feed/PictureBody.h"

#include <cstring>
#include <zlib.h>

namespace vexa {

PictureBody::PictureBody() {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void PictureBody::DecodeWhileArriving(PictureSize atLeast, const QByteArray& previous) {
    decodes_ = true;
    atLeast_ = atLeast;
    previous_ = previous;
}

bool PictureBody::reset() {
    bytes_.clear();
    crc_ = 0;
    differs_ = false;
    arriving_.reset();
    return true;
}

qint64 PictureBody::readData(char*, qint64) {
    return -1;
}

qint64 PictureBody::writeData(const char* data, qint64 size) {
    if (size <= 0) {
        return 0;
    }
    bytes_.append(data, static_cast<qsizetype>(size));
    // zlib takes at most 4 GiB a call; a body never comes close (the engine caps it far lower).
    crc_ = static_cast<std::uint32_t>(crc32(crc_, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
    if (decodes_) {
        const qsizetype from = bytes_.size() - static_cast<qsizetype>(size);
        differs_ = differs_ || bytes_.size() > previous_.size() ||
                   std::memcmp(previous_.constData() + from, data, static_cast<std::size_t>(size)) != 0;
        // An error or login page is left to the judging, which tells it from a picture anyway.
        if (!arriving_ && differs_ && LooksLikeJpegHeader(bytes_)) {
            arriving_ = std::make_unique<JpegArrivingDecode>(atLeast_);
        }
        if (arriving_) {
            arriving_->Arrived(bytes_);
        }
    }
    return size;
}

} // namespace vexa

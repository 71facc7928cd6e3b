#include "viewer/feed/PictureBody.h"

#include <zlib.h>

namespace vexa {

PictureBody::PictureBody() {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool PictureBody::reset() {
    bytes_.clear();
    crc_ = 0;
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
    return size;
}

} // namespace vexa

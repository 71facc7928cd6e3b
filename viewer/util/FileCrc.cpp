#include "viewer/util/FileCrc.h"

#include <QFile>
#include <array>
#include <zlib.h>

namespace vexa {

std::uint32_t FileCRC32(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return 0xFFFFFFFFu;
    }
    // The kernel's copy out of the page cache runs about four times slower into a block that
    // starts 1 to 31 bytes past a page boundary (its stores then alias its next loads), where a
    // stack array aligned only to 16 bytes can land.
    alignas(64) std::array<char, 16384> block;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        const qint64 got = file.read(block.data(), static_cast<qint64>(block.size()));
        if (got <= 0) {
            break;
        }
        crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(got));
    }
    return static_cast<std::uint32_t>(crc);
}

std::uint32_t BytesCRC32(const QByteArray& bytes) {
    return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                                            static_cast<uInt>(bytes.size())));
}

} // namespace vexa

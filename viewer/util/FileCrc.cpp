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
    // The kernel's copy from the page cache into the block runs several times slower when the
    // block does not start on a 32-byte boundary, which a plain stack array need not.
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

} // namespace vexa

#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace vexa {

// The standard CRC-32 (as zip computes it) of a file's bytes, read in 16 KiB blocks;
// 0xFFFFFFFF when the file does not exist or cannot be opened. Tells a new picture from the
// same one fetched again.
std::uint32_t FileCRC32(const QString& fileName);

// The same checksum of bytes in memory (a frame of a stream).
std::uint32_t BytesCRC32(const QByteArray& bytes);

} // namespace vexa

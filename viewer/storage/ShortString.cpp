#include "viewer/storage/ShortString.h"

#include "viewer/util/CodePage.h"

#include <algorithm>

namespace vexa {

QByteArray ReadShortBytes(std::span<const std::uint8_t> field) {
    if (field.empty()) {
        return {};
    }
    const std::size_t capacity = field.size() - 1;
    const std::size_t length = std::min<std::size_t>(field[0], capacity);
    return QByteArray(reinterpret_cast<const char*>(field.data() + 1), static_cast<qsizetype>(length));
}

void WriteShortBytes(std::span<std::uint8_t> field, const QByteArray& bytes) {
    if (field.empty()) {
        return;
    }
    const std::size_t capacity = field.size() - 1;
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), capacity);
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    field[0] = static_cast<std::uint8_t>(length);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()), length, field.begin() + 1);
}

QString ReadShortString(std::span<const std::uint8_t> field) {
    return DecodeCodePage(ReadShortBytes(field));
}

void WriteShortString(std::span<std::uint8_t> field, const QString& value) {
    if (field.empty()) {
        return;
    }
    WriteShortBytes(field, EncodeCodePage(value, static_cast<qsizetype>(field.size() - 1)));
}

void WriteShortStringKeeping(std::span<std::uint8_t> field, const QString& value,
                             std::span<const std::uint8_t> original) {
    const QByteArray kept = ReadShortBytes(original);
    if (original.size() == field.size() && DecodeCodePage(kept) == value) {
        WriteShortBytes(field, kept);
    } else {
        WriteShortString(field, value);
    }
}

} // namespace vexa

#pragma once

// Little-endian fields of the fixed-layout records.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace vexa::record {

inline std::int32_t GetInt32(std::span<const std::uint8_t> data, std::size_t offset) {
    const std::uint32_t v = std::uint32_t(data[offset]) | std::uint32_t(data[offset + 1]) << 8 |
                            std::uint32_t(data[offset + 2]) << 16 | std::uint32_t(data[offset + 3]) << 24;
    return static_cast<std::int32_t>(v);
}

inline void PutInt32(std::span<std::uint8_t> data, std::size_t offset, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        data[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

inline double GetFloat64(std::span<const std::uint8_t> data, std::size_t offset) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) {
        v = v << 8 | data[offset + i];
    }
    return std::bit_cast<double>(v);
}

inline void PutFloat64(std::span<std::uint8_t> data, std::size_t offset, double value) {
    const auto v = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        data[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

inline bool GetFlag(std::span<const std::uint8_t> data, std::size_t offset) {
    return data[offset] != 0;
}

inline void PutFlag(std::span<std::uint8_t> data, std::size_t offset, bool value) {
    data[offset] = value ? 1 : 0;
}

template <std::size_t N>
void GetRaw(std::span<const std::uint8_t> data, std::size_t offset, std::array<std::uint8_t, N>& out) {
    std::memcpy(out.data(), data.data() + offset, N);
}

template <std::size_t N>
void PutRaw(std::span<std::uint8_t> data, std::size_t offset, const std::array<std::uint8_t, N>& in) {
    std::memcpy(data.data() + offset, in.data(), N);
}

} // namespace vexa::record

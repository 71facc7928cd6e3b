#include "viewer/imaging/Gamma.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vexa {

GammaTable MakeGammaTable(int position) {
    position = std::clamp(position, kGammaMin, kGammaMax);
    const double e = 1.0 / (position * 0.01);
    GammaTable table{};
    for (int v = 0; v < 256; ++v) {
        const double value = std::nearbyint(255.0 * std::pow(v / 255.0, e));
        table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
    }
    return table;
}

void ApplyGammaTable(RgbPicture& picture, const GammaTable& table) {
    const std::size_t bytes = 3 * static_cast<std::size_t>(picture.width);
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* p = picture.row(y);
        std::size_t x = 0;
        // Eight bytes per step through a register, so the loads need not wait for the stores.
        for (; x + 8 <= bytes; x += 8) {
            std::uint64_t in;
            std::memcpy(&in, p + x, 8);
            std::uint64_t out = 0;
            for (int b = 0; b < 8; ++b) {
                out |= static_cast<std::uint64_t>(table[(in >> (8 * b)) & 0xFF]) << (8 * b);
            }
            std::memcpy(p + x, &out, 8);
        }
        for (; x < bytes; ++x) {
            p[x] = table[p[x]];
        }
    }
}

RgbPicture ApplyGamma(const RgbPicture& picture, int position) {
    RgbPicture adjusted = picture;
    ApplyGammaTable(adjusted, MakeGammaTable(position));
    return adjusted;
}

QString GammaText(int position) {
    return QString::number(position * 0.01, 'f', 2);
}

} // namespace vexa

#pragma once

#include "viewer/imaging/JpegCodec.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

namespace vexa::bench {

// The camera benchmarks' 1280x960 picture: gradients and texture, so that decoding it is real
// work; `variant` makes pictures that differ in every block.
inline QByteArray CameraJpeg(int variant) {
    RgbPicture picture(1280, 960);
    for (int y = 0; y < 960; ++y) {
        std::uint8_t* row = picture.row(y);
        for (int x = 0; x < 1280; ++x) {
            const double texture = 20.0 * std::sin(x * 0.21 + variant) * std::cos(y * 0.13);
            row[3 * x] = static_cast<std::uint8_t>(std::clamp(60 + x / 8 + texture, 0.0, 255.0));
            row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(90 + y / 6 - texture, 0.0, 255.0));
            row[3 * x + 2] = static_cast<std::uint8_t>(((x ^ y) + variant * 37) & 0xff);
        }
    }
    return EncodeJpeg(picture, 80);
}

} // namespace vexa::bench

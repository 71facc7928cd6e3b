#include "viewer/imaging/PictureChange.h"

#include "viewer/imaging/JpegCodec.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace vexa {
namespace {

// A still scene: smooth shading with some edges, as a camera sees a room.
RgbPicture Scene(int w = 160, int h = 120) {
    RgbPicture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p.row(y) + 3 * x;
            px[0] = static_cast<std::uint8_t>(40 + x);
            px[1] = static_cast<std::uint8_t>(30 + y + (x > 80 ? 50 : 0));
            px[2] = static_cast<std::uint8_t>(100 + (x + y) / 4);
        }
    }
    return p;
}

RgbPicture Edited(const std::function<void(RgbPicture&)>& edit) {
    RgbPicture p = Scene();
    edit(p);
    return p;
}

TEST(PictureChanged, CodingNoiseIsNoChangeButSceneChangesAre) {
    const RgbPicture scene = Scene();
    const DecodeResult recoded = DecodeJpeg(EncodeJpeg(scene, 50));
    ASSERT_TRUE(recoded.ok());
    RgbPicture padded;
    padded.width = scene.width;
    padded.height = scene.height;
    padded.stride = 3 * scene.width + 13;
    padded.pixels.assign(static_cast<std::size_t>(padded.stride) * padded.height, 0xEE);
    for (int y = 0; y < scene.height; ++y) {
        std::copy_n(scene.row(y), 3 * scene.width, padded.row(y));
    }
    struct Case {
        const char* what;
        RgbPicture after;
        bool changed;
    };
    const Case cases[] = {
        {"the same frame", scene, false},
        {"the frame coded again at quality 50", recoded.picture, false},
        {"the same pixels in padded rows", padded, false},
        {"one pixel flipped", Edited([](RgbPicture& p) { p.row(50)[3 * 50] ^= 0xFF; }), false},
        {"a small object appeared", Edited([](RgbPicture& p) {
             for (int y = 60; y < 72; ++y) {
                 std::fill_n(p.row(y) + 3 * 100, 3 * 12, std::uint8_t{250});
             }
         }),
         true},
        {"the light came on", Edited([](RgbPicture& p) {
             for (int y = 0; y < p.height; ++y) {
                 for (int i = 0; i < 3 * p.width; ++i) {
                     p.row(y)[i] = static_cast<std::uint8_t>(std::min(255, p.row(y)[i] + 10));
                 }
             }
         }),
         true},
        {"in the bottom-right edge cell", Edited([](RgbPicture& p) {
             for (int y = 112; y < 120; ++y) {
                 std::fill_n(p.row(y) + 3 * 152, 3 * 8, std::uint8_t{0});
             }
         }),
         true},
        {"another size", Scene(160, 90), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureChanged(scene, c.after), c.changed) << c.what;
    }
}

} // namespace
} // namespace vexa

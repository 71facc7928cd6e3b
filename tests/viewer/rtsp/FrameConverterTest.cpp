#include "viewer/rtsp/FrameConverter.h"

#include "viewer/rtsp/AvHandles.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>
#include <vector>

namespace vexa {
namespace {

constexpr std::uint32_t kCanary = 0x5a5a5a5a;

// A 4:2:0 frame as decoders give them: a luma ramp across, and colour that changes downwards.
FramePtr TestFrame(int width, int height) {
    FramePtr frame = NewFrame();
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUV420P;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>(16 + x * 219 / width);
        }
    }
    for (int y = 0; y < (height + 1) / 2; ++y) {
        for (int x = 0; x < (width + 1) / 2; ++x) {
            frame->data[1][y * frame->linesize[1] + x] = static_cast<std::uint8_t>(64 + y % 128);
            frame->data[2][y * frame->linesize[2] + x] = static_cast<std::uint8_t>(192 - y % 128);
        }
    }
    return frame;
}

struct ExactCase {
    int width, height;  // the frame
    int fitW, fitH;     // the box it is shown in (0: its own size)
    int shownW, shownH; // the size it is converted at
};

// Widths of kExactWidthStep pixels are converted into a window's buffer in place: nothing beside
// the frame's own pixels may be written, at the frame's size and shrunk, and the pixels are the
// ones of the picture made for it.
TEST(FrameConverter, WritesOnlyTheFramesPixelsAtWidthsOfTheExactStep) {
    const std::vector<ExactCase> cases = {
        {1280, 720, 0, 0, 1280, 720},    {320, 240, 0, 0, 320, 240},       {336, 190, 0, 0, 336, 190},
        {1280, 720, 320, 180, 320, 180}, {1920, 1080, 640, 480, 640, 360}, {640, 480, 160, 120, 160, 120},
    };
    FrameConverter converter;
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " into " << c.fitW << "x" << c.fitH);
        const FramePtr frame = TestFrame(c.width, c.height);
        int width = 0;
        int height = 0;
        ASSERT_TRUE(FrameConverter::FitSize(*frame, c.fitW, c.fitH, width, height));
        ASSERT_EQ(width, c.shownW);
        ASSERT_EQ(height, c.shownH);
        ASSERT_EQ(width % FrameConverter::kExactWidthStep, 0);
        // The frame in the middle of a larger buffer, canaries all around.
        const int margin = 24;
        const int pitch = width + 2 * margin;
        std::vector<std::uint32_t> buffer(static_cast<std::size_t>(pitch) * (height + 2 * margin), kCanary);
        auto* rows = reinterpret_cast<std::uint8_t*>(buffer.data() + margin * pitch + margin);
        ASSERT_TRUE(converter.convertInto(*frame, width, height, rows, 4 * pitch));
        const ScreenPicture picture = converter.convertForScreen(*frame, c.fitW, c.fitH);
        ASSERT_EQ(picture.width, width);
        for (int y = 0; y < height + 2 * margin; ++y) {
            for (int x = 0; x < pitch; ++x) {
                const std::uint32_t got = buffer[static_cast<std::size_t>(y) * pitch + x];
                const bool inside = x >= margin && x < margin + width && y >= margin && y < margin + height;
                if (!inside) {
                    ASSERT_EQ(got, kCanary) << "written beside the frame at " << x << "," << y;
                    continue;
                }
                const auto* want = reinterpret_cast<const std::uint32_t*>(picture.row(y - margin)) + (x - margin);
                ASSERT_EQ(got, *want) << "at " << x - margin << "," << y - margin;
            }
        }
    }
}

TEST(FrameConverter, RefusesWhatItCannotConvert) {
    FrameConverter converter;
    const FramePtr frame = TestFrame(64, 32);
    std::vector<std::uint32_t> buffer(64 * 32);
    auto* rows = reinterpret_cast<std::uint8_t*>(buffer.data());
    EXPECT_FALSE(converter.convertInto(*frame, 64, 32, rows, 4 * 63)) << "rows shorter than the frame";
    EXPECT_FALSE(converter.convertInto(*frame, 64, 32, nullptr, 4 * 64));
    EXPECT_FALSE(converter.convertInto(*frame, 0, 32, rows, 4 * 64));
    FramePtr empty = NewFrame();
    int width = 0;
    int height = 0;
    EXPECT_FALSE(FrameConverter::FitSize(*empty, 0, 0, width, height));
    EXPECT_TRUE(converter.convertForScreen(*empty).empty());
}

} // namespace
} // namespace vexa

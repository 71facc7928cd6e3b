#include "viewer/imaging/FrameInPlace.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace vexa {
namespace {

constexpr std::uint32_t kCanvas = 0xff123456;

std::uint32_t Pattern(int x, int y) {
    return 0xff000000u | static_cast<std::uint32_t>(x) << 8 | static_cast<std::uint32_t>(y);
}

// Writes a pattern; with `spill`, that many pixels more past the end of every row, as a
// converter that writes whole blocks of pixels does.
class PatternFrame final : public VideoFrame {
public:
    PatternFrame(int width, int height, int spill = 0) : VideoFrame(width, height), spill_(spill) {}
    mutable int conversions = 0;

protected:
    bool Convert(std::uint8_t* rows, int stride) const override {
        ++conversions;
        for (int y = 0; y < height(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < width() + spill_; ++x) {
                row[x] = Pattern(x, y);
            }
        }
        return true;
    }
    bool ExactRows() const override { return spill_ == 0; }

private:
    int spill_;
};

// Every pixel of the canvas: the frame's pattern inside `place`, the canvas colour elsewhere.
void ExpectFrameAt(const QImage& canvas, QRect place) {
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            const std::uint32_t want = place.contains(x, y) ? Pattern(x - place.x(), y - place.y()) : kCanvas;
            ASSERT_EQ(row[x], want) << "at " << x << "," << y;
        }
    }
}

struct InPlaceCase {
    const char* name;
    QImage::Format format;
    qreal pixelRatio;
    std::function<void(QPainter&)> setUp;
    QPoint at;
    int spill;
    bool inPlace;
    QRect place; // where the frame lands in the canvas when painted
};

TEST(FrameInPlace, PaintsOnlyWhereThatEqualsDrawingThePicture) {
    const auto none = [](QPainter&) {};
    const std::vector<InPlaceCase> cases = {
        {"plain", QImage::Format_RGB32, 1, none, {5, 7}, 0, true, {5, 7, 20, 10}},
        {"premultiplied buffer", QImage::Format_ARGB32_Premultiplied, 1, none, {5, 7}, 0, true, {5, 7, 20, 10}},
        {"moved painter",
         QImage::Format_RGB32,
         1,
         [](QPainter& p) { p.translate(3, 2); },
         {5, 7},
         0,
         true,
         {8, 9, 20, 10}},
        {"clip holding the frame",
         QImage::Format_RGB32,
         1,
         [](QPainter& p) { p.setClipRect(0, 0, 40, 30); },
         {5, 7},
         0,
         true,
         {5, 7, 20, 10}},
        // A converter writing whole blocks goes through a picture of the frame's own.
        {"block-writing converter", QImage::Format_RGB32, 1, none, {5, 7}, 8, true, {5, 7, 20, 10}},
        {"block-writing converter at the right edge",
         QImage::Format_RGB32,
         1,
         none,
         {44, 38},
         8,
         true,
         {44, 38, 20, 10}},
        {"scaled painter", QImage::Format_RGB32, 1, [](QPainter& p) { p.scale(2, 2); }, {5, 7}, 0, false, {}},
        {"turned painter", QImage::Format_RGB32, 1, [](QPainter& p) { p.rotate(90); }, {5, 7}, 0, false, {}},
        {"half-pixel move", QImage::Format_RGB32, 1, [](QPainter& p) { p.translate(0.5, 0); }, {5, 7}, 0, false, {}},
        {"clip cutting the frame",
         QImage::Format_RGB32,
         1,
         [](QPainter& p) { p.setClipRect(0, 0, 10, 10); },
         {5, 7},
         0,
         false,
         {}},
        {"partly outside", QImage::Format_RGB32, 1, none, {50, 40}, 0, false, {}},
        {"24-bit buffer", QImage::Format_RGB888, 1, none, {5, 7}, 0, false, {}},
        {"two device pixels a pixel", QImage::Format_RGB32, 2, none, {5, 7}, 0, false, {}},
    };
    for (const InPlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        QImage canvas(64, 48, c.format);
        canvas.fill(kCanvas);
        canvas.setDevicePixelRatio(c.pixelRatio);
        const QImage before = canvas.copy();
        PatternFrame frame(20, 10, c.spill);
        bool painted = false;
        {
            QPainter painter(&canvas);
            c.setUp(painter);
            painted = PaintFrameInPlace(painter, frame, c.at);
        }
        ASSERT_EQ(painted, c.inPlace);
        EXPECT_EQ(frame.conversions, c.inPlace ? 1 : 0);
        if (!c.inPlace) {
            EXPECT_EQ(canvas, before) << "nothing painted";
            continue;
        }
        ExpectFrameAt(canvas, c.place);
    }
}

TEST(FrameInPlace, ACopyOfTheBufferKeepsItsPixels) {
    QImage canvas(64, 48, QImage::Format_RGB32);
    canvas.fill(kCanvas);
    const QImage copy = canvas; // shares the pixels until one of them is written
    PatternFrame frame(20, 10);
    {
        QPainter painter(&canvas);
        EXPECT_TRUE(PaintFrameInPlace(painter, frame, {0, 0}));
    }
    EXPECT_EQ(canvas.pixel(0, 0), Pattern(0, 0));
    EXPECT_EQ(copy.pixel(0, 0), kCanvas);
}

TEST(VideoFrame, ConvertsOnceForItsPictureAndEveryTimeInPlace) {
    PatternFrame frame(20, 10);
    const std::shared_ptr<const ScreenPicture> picture = frame.Picture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 20);
    EXPECT_EQ(picture->height, 10);
    EXPECT_EQ(*reinterpret_cast<const std::uint32_t*>(picture->row(9) + 4 * 19), Pattern(19, 9));
    EXPECT_EQ(frame.Picture(), picture);
    EXPECT_EQ(frame.conversions, 1);

    std::vector<std::uint32_t> buffer(30 * 12, kCanvas);
    ASSERT_TRUE(frame.ConvertInto(reinterpret_cast<std::uint8_t*>(buffer.data()) + 4 * (30 + 1), 4 * 30));
    EXPECT_EQ(frame.conversions, 2);
    EXPECT_EQ(buffer[30 + 1], Pattern(0, 0));
    EXPECT_EQ(buffer[30 + 21], kCanvas) << "right of the frame";
    EXPECT_EQ(buffer[0], kCanvas);
    EXPECT_FALSE(frame.ConvertInto(reinterpret_cast<std::uint8_t*>(buffer.data()), 4 * 19)) << "rows too short";
}

} // namespace
} // namespace vexa

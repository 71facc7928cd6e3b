#include "viewer/camera/AgeLabelText.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(AgeFitsLongForm, NeedsRoomFor116PixelsAt120Dpi) {
    // (w - left) * ppi / 120 >= 116
    EXPECT_TRUE(AgeFitsLongForm(228, 83, 96));  // 145 * 96 / 120 = 116
    EXPECT_FALSE(AgeFitsLongForm(227, 83, 96)); // 115.2
    EXPECT_TRUE(AgeFitsLongForm(200, 83, 120)); // 117
}

} // namespace
} // namespace vexa

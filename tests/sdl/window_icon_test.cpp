// The icon is a round badge: clear in its corners, opaque inside, and not one flat colour.
#include <gtest/gtest.h>

#include <set>

#include "platform/sdl/window_icon.h"

namespace pitlane::sdl {

TEST(WindowIcon, IsARoundBadgeOfSeveralColours) {
    constexpr int kSize = 64;
    const std::vector<uint8_t> px = icon_pixels(kSize);
    ASSERT_EQ(px.size(), static_cast<size_t>(kSize * kSize * 4));
    auto alpha = [&](int x, int y) { return px[static_cast<size_t>((y * kSize + x) * 4 + 3)]; };
    for (const auto& [x, y] :
         {std::pair{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}}) {
        EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(alpha(kSize / 2, kSize / 2), 255);
    std::set<uint32_t> colours;
    for (size_t i = 0; i < px.size(); i += 4) {
        if (px[i + 3] == 255) colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    }
    EXPECT_GE(colours.size(), 4u) << "dark badge, flag black and white, red stripe, yellow rim";
}

}  // namespace pitlane::sdl

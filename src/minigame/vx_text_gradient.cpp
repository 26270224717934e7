/*
 * Recolours a graphic's vertices by their place between the lowest and highest coordinate on the
 * chosen axis. Blending is done on 8-bit channels, then converted back to float colours for the
 * vertices.
 */
#include "minigame/vx_text_gradient.h"

#include <algorithm>
#include <cmath>

namespace pitlane::minigame::Glintcube {

Color32 Color32::from(const Color& c) {
    // Clamping comes first because a value above 1 would not fit a byte: 1.7 gives 255, and 0.5
    // gives 128.
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Color Color32::to_color() const {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void vx_TextGradient::modify_mesh(Graphic&, std::vector<UiVertex>& vertices) {
    if (vertices.empty()) return;
    auto coord = [&](const UiVertex& v) {
        return GradientType == Type::Vertical ? v.position.y : v.position.x;
    };
    float lo = coord(vertices[0]), hi = lo;
    for (const UiVertex& v : vertices) {
        lo = std::min(lo, coord(v));
        hi = std::max(hi, coord(v));
    }
    // All vertices on one line: nothing to spread the colours over, so all take the end colour.
    const float span = hi - lo;
    auto mix = [](uint8_t a, uint8_t b, float t) {
        // The bytes widen to int, so b - a may be negative: 200 to 100 at t 0.25 gives 175.
        return static_cast<uint8_t>(std::lround(a + (b - a) * t));
    };
    for (UiVertex& v : vertices) {
        // For a span of 10 to 50, a vertex at 30 with Offset 0.2 gets 0.5 - 0.2 = 0.3, so a
        // positive Offset favours EndColor.
        const float t = std::clamp(span > 0 ? (coord(v) - lo) / span - Offset : 0.0f, 0.0f, 1.0f);
        const Color32 c{mix(EndColor.r, StartColor.r, t), mix(EndColor.g, StartColor.g, t),
                        mix(EndColor.b, StartColor.b, t), mix(EndColor.a, StartColor.a, t)};
        const float alpha = v.color.a;
        v.color = c.to_color();
        if (useImageAlpha) v.color.a = alpha;
    }
}

}  // namespace pitlane::minigame::Glintcube

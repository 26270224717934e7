// A rectangle: screen pixels, canvas units or texture space alike.
#pragma once

#include "platform/engine/core/math.h"

namespace pitlane {

// x, y of its lower-left corner, then width and height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    bool operator==(const Rect&) const = default;
    float x_max() const { return x + width; }
    float y_max() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

}  // namespace pitlane

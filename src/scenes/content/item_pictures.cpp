/*
 * Paints small square pictures of rims, spoilers and neons in memory and hands them out as
 * textures. Each picture function looks in its own map first; on a miss it builds a Canvas, fills
 * shapes into it from back to front, converts it and stores the result under the index it was
 * given. Shapes are coverage functions in picture units, so the order of the fills decides what
 * hides what. The maps have no lock, so calls to the same function must not overlap.
 */
#include "scenes/content/item_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "platform/engine/render/render.h"
#include "scenes/content/car_models.h"
#include "scenes/content/garage_shop.h"

namespace pitlane::scenes {

namespace {

constexpr int kSize = 96;
constexpr float kPi = 3.14159265f;

// A square picture in the making: rows from the bottom, every pixel blended over.
struct Canvas {
    std::vector<float> px = std::vector<float>(kSize * kSize * 4, 0.0f);
    // `cover(x, y)` in 0..1 says how much of the pixel at the centre point (x, y), in -1..1
    // from the picture's middle, the shape covers.
    template <typename F>
    void fill(Color c, F cover) {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Samples at the pixel's centre: column 0 gives 0.5 / 96 * 2 - 1, about -0.99, and
                // column 95 about 0.99.
                const float u = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
                const float v = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
                // Coverage is clamped before the colour's alpha scales it, so a shape may return
                // values outside 0..1.
                const float a = std::clamp(cover(u, v), 0.0f, 1.0f) * c.a;
                if (a <= 0) continue;
                float* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
                p[0] = p[0] * (1 - a) + c.r * a;
                p[1] = p[1] * (1 - a) + c.g * a;
                p[2] = p[2] * (1 - a) + c.b * a;
                p[3] = p[3] * (1 - a) + a;
            }
        }
    }
    std::shared_ptr<Texture> texture(const char* name) const {
        auto t = std::make_shared<Texture>(name, kSize, kSize, TextureFormat::RGBA8);
        std::vector<uint8_t> out(px.size());
        // Channels are clamped because a shaded colour can pass 1, as a bright rim's hub may at
        // 1.1 times the metal. The cast drops the fraction, so 0.5 becomes 127.
        for (size_t i = 0; i < px.size(); ++i)
            out[i] = static_cast<uint8_t>(std::clamp(px[i], 0.0f, 1.0f) * 255);
        t->set_pixels(std::move(out));
        t->wrap = WrapMode::Clamp;
        return t;
    }
};

// Edge softness: a pixel is about this wide in picture units.
constexpr float kPixel = 2.0f / kSize;
// `inside` is the signed distance to the edge, positive within the shape. On the edge coverage is
// 0.5, and it reaches 0 or 1 half a pixel (about 0.0104) to either side.
float soft(float inside) {
    return std::clamp(inside / kPixel + 0.5f, 0.0f, 1.0f);
}
float disc(float u, float v, float r) {
    return soft(r - std::sqrt(u * u + v * v));
}
float ring(float u, float v, float r0, float r1) {
    const float d = std::sqrt(u * u + v * v);
    return std::min(soft(d - r0), soft(r1 - d));
}
// The least covered of the four edges decides, so bounds that have clearly crossed draw nothing.
float box(float u, float v, float x0, float y0, float x1, float y1) {
    return std::min({soft(u - x0), soft(x1 - u), soft(v - y0), soft(y1 - v)});
}
Color shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// A car's side seen small: body, glasshouse and two wheels.
void car_side(Canvas& c, float lift) {
    // Each shape samples at v - lift, so a positive `lift` moves the whole car up. Callers that
    // add parts must shift them by the same amount.
    const Color body{0.55f, 0.57f, 0.62f, 1};
    c.fill(body, [&](float u, float v) { return box(u, v - lift, -0.85f, -0.25f, 0.85f, 0.05f); });
    c.fill(body, [&](float u, float v) {
        // The glasshouse leans in at both ends.
        const float y = v - lift;
        // Half the width at this height: 0.42 at the foot (y = 0.05), 0.22 at the roof (y = 0.3).
        const float half = 0.42f - (y - 0.05f) * 0.8f;
        return std::min(box(u + 0.05f, y, -half, 0.05f, half, 0.3f), 1.0f);
    });
    c.fill({0.12f, 0.16f, 0.22f, 1}, [&](float u, float v) {
        const float y = v - lift;
        const float half = 0.34f - (y - 0.08f) * 0.8f;
        return box(u + 0.05f, y, -half, 0.08f, half, 0.25f);
    });
    // Wheels follow the body so that they cover its lower edge; with no lift they reach down to
    // -0.47.
    for (float x : {-0.52f, 0.52f}) {
        c.fill({0.06f, 0.06f, 0.07f, 1},
               [&](float u, float v) { return disc(u - x, v - lift + 0.27f, 0.2f); });
        c.fill({0.7f, 0.72f, 0.75f, 1},
               [&](float u, float v) { return disc(u - x, v - lift + 0.27f, 0.1f); });
    }
}

}  // namespace

// An index outside the shop's rows borrows the nearest row's colour, but rim_style() receives it
// unclamped and the picture is kept under it. The clamp needs the table to have at least one row.
std::shared_ptr<Texture> rim_picture(int i) {
    static std::map<int, std::shared_ptr<Texture>> made;
    if (auto it = made.find(i); it != made.end()) return it->second;
    const RimStyle s = rim_style(i);
    const auto& rows = shop::rims();
    const Color metal =
        rows[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(rows.size()) - 1))].color;
    Canvas c;
    c.fill({0.07f, 0.07f, 0.08f, 1}, [](float u, float v) { return disc(u, v, 0.96f); });  // tyre
    c.fill({0.14f, 0.14f, 0.15f, 1}, [](float u, float v) { return ring(u, v, 0.8f, 0.84f); });
    const float r = 0.7f;
    c.fill(metal, [&](float u, float v) { return ring(u, v, r * 0.9f, r); });  // lip
    // No spokes means a solid disc with six dark holes, 60 degrees apart and 0.42 from the centre
    // (0.7 * 0.6).
    if (s.spokes == 0) {
        c.fill(shade(metal, 0.85f), [&](float u, float v) { return disc(u, v, r * 0.9f); });
        for (int k = 0; k < 6; ++k) {
            const float a = static_cast<float>(k) * kPi / 3;
            c.fill(shade(metal, 0.4f), [&](float u, float v) {
                return disc(u - std::cos(a) * r * 0.6f, v - std::sin(a) * r * 0.6f, 0.06f);
            });
        }
    } else {
        c.fill(shade(metal, 0.25f),
               [&](float u, float v) { return disc(u, v, r * 0.9f); });  // dish
        for (int k = 0; k < s.spokes; ++k) {
            const float base = 2 * kPi * static_cast<float>(k) / static_cast<float>(s.spokes);
            for (int half = 0; half < (s.split ? 2 : 1); ++half) {
                // A split spoke is two thinner bars, each turned 0.07 radians (about 4 degrees)
                // off the shared direction and 0.6 times as wide.
                const float a = base + (s.split ? (half ? 0.07f : -0.07f) : 0.0f);
                const float w = s.spoke * r * (s.split ? 0.6f : 1.0f) * 0.5f;
                c.fill(metal, [&](float u, float v) {
                    // Turns the point into the spoke's own axes. The lower limit on `along` keeps
                    // the bar from showing on the opposite side too; it starts inside the hub's
                    // radius and ends within the lip, so no gap shows at either join.
                    const float along = u * std::cos(a) + v * std::sin(a);
                    const float across = -u * std::sin(a) + v * std::cos(a);
                    return std::min({soft(w - std::abs(across)), soft(along - r * s.hub * 0.8f),
                                     soft(r * 0.92f - along)});
                });
            }
        }
    }
    // Painted after the spokes to hide their inner ends.
    c.fill(shade(metal, 1.1f), [&](float u, float v) { return disc(u, v, r * s.hub); });  // hub
    c.fill(shade(metal, 0.5f), [&](float u, float v) { return disc(u, v, r * s.hub * 0.35f); });
    return made[i] = c.texture("RimPicture");
}

std::shared_ptr<Texture> spoiler_picture(int i) {
    static std::map<int, std::shared_ptr<Texture>> made;
    if (auto it = made.find(i); it != made.end()) return it->second;
    const auto& rows = shop::spoilers();
    const Color row =
        rows[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(rows.size()) - 1))].color;
    const Color wing = row.a > 0 ? row : Color{0.9f, 0.2f, 0.15f, 1};  // the paint's, shown red
    Canvas c;
    car_side(c, -0.1f);
    // These match the car as drawn with a lift of -0.1: its left edge is at -0.85 and the body's
    // top at 0.05 - 0.1 = -0.05. Change the lift and `deck` must follow.
    const float tail = -0.85f, deck = -0.05f;
    // The shapes are tied to row numbers, so reordering the shop's spoilers would pair them with
    // the wrong pictures. Index 0 and unknown ones take the default.
    switch (i) {
        case 1:
            c.fill(wing, [&](float u, float v) {
                return box(u, v, tail, deck, tail + 0.3f, deck + 0.06f);
            });
            break;
        case 2:
            c.fill(wing, [&](float u, float v) {
                return box(u, v, tail - 0.02f, deck + 0.2f, tail + 0.34f, deck + 0.26f);
            });
            c.fill(shade(wing, 0.7f), [&](float u, float v) {
                return box(u, v, tail + 0.14f, deck, tail + 0.18f, deck + 0.2f);
            });
            break;
        case 3:
            c.fill(wing, [&](float u, float v) {
                return box(u, v, tail - 0.06f, deck + 0.36f, tail + 0.4f, deck + 0.44f);
            });
            c.fill(shade(wing, 0.7f), [&](float u, float v) {
                return box(u, v, tail + 0.12f, deck, tail + 0.17f, deck + 0.36f);
            });
            // The end plate is laid on at half strength, so the wing shows through: where they
            // overlap the shade is about 0.5 * 1 + 0.5 * 0.55 = 0.775 of the wing's colour.
            c.fill(shade(wing, 0.55f), [&](float u, float v) {
                return box(u, v, tail - 0.06f, deck + 0.26f, tail + 0.4f, deck + 0.5f) * 0.5f;
            });
            break;
        case 4:
            // A wedge: the second term slopes the top edge from 0.12 above the deck at the tail to
            // 0.025 at the front (0.12 - 0.38 * 0.25).
            c.fill(wing, [&](float u, float v) {
                return std::min(box(u, v, tail, deck, tail + 0.38f, deck + 0.12f),
                                soft((deck + 0.12f - v) - (u - tail) * 0.25f));
            });
            break;
        default:
            // No spoiler: the plain tail, struck through faintly.
            c.fill({0.8f, 0.8f, 0.85f, 0.5f}, [](float u, float v) {
                return soft(0.025f - std::abs(u + v)) * box(u, v, -0.7f, -0.7f, 0.7f, 0.7f);
            });
            break;
    }
    return made[i] = c.texture("SpoilerPicture");
}

std::shared_ptr<Texture> neon_picture(int i) {
    static std::map<int, std::shared_ptr<Texture>> made;
    if (auto it = made.find(i); it != made.end()) return it->second;
    const auto& rows = shop::neons();
    const Color glow =
        rows[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(rows.size()) - 1))].color;
    Canvas c;
    // The pool goes down before the car, so the car hides the part behind it. Row 0 skips both
    // glow fills and shows the bare car.
    if (i > 0) {
        c.fill(glow, [](float u, float v) {
            // An oval pool of light under the car, brightest in the middle.
            const float d = std::sqrt(u * u / 0.9f + (v + 0.45f) * (v + 0.45f) / 0.05f);
            return std::clamp(1 - d, 0.0f, 1.0f) * 0.9f;
        });
    }
    car_side(c, 0.1f);
    // The tube comes after the car, just under the body's lower edge at -0.15, so it also crosses
    // the wheels.
    if (i > 0) c.fill(glow, [](float u, float v) { return box(u, v, -0.7f, -0.2f, 0.7f, -0.16f); });
    return made[i] = c.texture("NeonPicture");
}

}  // namespace pitlane::scenes

/*
 * Paints a round badge pixel by pixel into an RGBA buffer and hands it to SDL as the window's
 * icon. The shapes are tested in -1..1 coordinates, so the picture keeps its proportions at any
 * size.
 */
#include "platform/sdl/window_icon.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace pitlane::sdl {

std::vector<uint8_t> icon_pixels(int size) {
    std::vector<uint8_t> px(static_cast<size_t>(size * size * 4), 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Takes the pixel's centre: at size 64, x = 0 gives about -0.984 and x = 63 about
            // 0.984.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float d = std::sqrt(u * u + v * v);
            if (d > 0.98f) continue;  // clear outside the badge
            float r = 0.08f, g = 0.09f, b = 0.12f;
            if (std::abs(v - 0.38f) < 0.09f && std::abs(u) < 0.7f) {
                r = 0.86f, g = 0.1f, b = 0.08f;  // the stripe, under the flag
            } else if (v > -0.6f && v < 0.26f && std::abs(u + v * 0.25f) < 0.62f) {
                // The flag, leaning into the wind, four squares a side.
                const int cx = static_cast<int>(std::floor((u + v * 0.25f + 0.62f) / 0.31f));
                // The flag test keeps both sums positive, so cx and cy run from 0 to 3. At u =
                // 0.1, v = 0 both are 2, an even sum and so a dark square.
                const int cy = static_cast<int>(std::floor((v + 0.6f) / 0.215f));
                const float k = ((cx + cy) % 2) ? 0.95f : 0.1f;
                r = g = b = k;
            } else if (d > 0.86f) {
                r = 1, g = 0.84f, b = 0.15f;  // the yellow rim
            }
            uint8_t* p = &px[static_cast<size_t>((y * size + x) * 4)];
            p[0] = static_cast<uint8_t>(r * 255);
            p[1] = static_cast<uint8_t>(g * 255);
            p[2] = static_cast<uint8_t>(b * 255);
            // At size 64 the badge is opaque up to d of about 0.964 and fades to clear at 0.98,
            // which smooths the edge.
            p[3] = static_cast<uint8_t>(
                std::clamp((0.98f - d) * static_cast<float>(size), 0.0f, 1.0f) * 255);
        }
    }
    return px;
}

void set_window_icon(SDL_Window* window) {
    constexpr int kSize = 64;
    std::vector<uint8_t> px = icon_pixels(kSize);
    // The surface uses px's memory without copying it, so px must outlive the surface.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kSize, kSize, 32, kSize * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(window, s);  // SDL copies the picture
    SDL_FreeSurface(s);
}

}  // namespace pitlane::sdl

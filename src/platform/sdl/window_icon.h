// The game's icon, drawn by code: a chequered flag over a red stripe on a dark round badge.
// The window wears it; `icon_pixels` is the picture itself (RGBA, rows from the top).
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace pitlane::sdl {

std::vector<uint8_t> icon_pixels(int size);
void set_window_icon(SDL_Window* window);

}  // namespace pitlane::sdl

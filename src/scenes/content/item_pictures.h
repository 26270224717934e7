// The shop tiles' pictures, drawn by code once per process: each rim design face on, each
// spoiler on a car's tail seen from the side, each neon's glow under a car.
#pragma once

#include <memory>

namespace pitlane {
class Texture;
}

namespace pitlane::scenes {

std::shared_ptr<Texture> rim_picture(int i);
std::shared_ptr<Texture> spoiler_picture(int i);
std::shared_ptr<Texture> neon_picture(int i);

}  // namespace pitlane::scenes

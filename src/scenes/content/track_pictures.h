// The level tiles' pictures: each race track seen from above, drawn by code from the track's
// own centre line (the same line the race scene meshes), on a small card of grass, with the
// start marked and a sprint's finish chequered. Made once per process.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/core/math.h"

namespace pitlane {
class Texture;
}

namespace pitlane::scenes {

inline constexpr int kTrackPictureWidth = 152;
inline constexpr int kTrackPictureHeight = 80;

// How a track's ground maps onto the picture: the line's bounds fill it, less a margin, at one
// scale for both axes (x to the right, z up the picture).
struct TrackPictureFit {
    Vec2 centre_xz{0, 0};
    float pixels_per_m = 1;
    // Pixel coordinates from the bottom left (the texture's rows run from the bottom up).
    Vec2 to_pixel(Vec2 xz) const;
};
TrackPictureFit fit_track_picture(const std::vector<Vec2>& line_xz);

// The centre line of level `level` as the picture draws it: the race proper, start first.
std::vector<Vec2> track_picture_line(int level);
// The picture of level `level` (null past the last level).
std::shared_ptr<Texture> track_picture(int level);

}  // namespace pitlane::scenes

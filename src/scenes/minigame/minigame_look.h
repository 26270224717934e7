// The mini-game's look: its neon tunnel materials, palettes, level table and sounds, shared by
// the menu's backdrop and the game scene.
#pragma once

#include <memory>
#include <vector>

#include "minigame/vx_level_info.h"
#include "minigame/vx_stylish.h"
#include "platform/engine/render/render.h"

namespace pitlane {
class Engine;
class SceneObject;
struct AudioClip;
}  // namespace pitlane

namespace pitlane::scenes::minigame {

// Tunnel geometry: faces at ±kHalfWidth; the block's centre stands kPlane from the middle.
inline constexpr float kHalfWidth = 4.0f;
inline constexpr float kBlock = 0.8f;
inline constexpr float kPlane = kHalfWidth - kBlock / 2;
inline constexpr float kTunnelLength = 160.0f;
inline constexpr float kTunnelStartZ = -20.0f;
inline constexpr float kSpawnZ = 70.0f;
// Obstacle parts and pick-ups live on their own layer.
inline constexpr int kObstacleLayer = 8;

struct Materials {
    std::shared_ptr<Material> floor;  // floor and ceiling (scrolling grid)
    std::shared_ptr<Material> wall;   // the two walls (scrolling grid)
    std::shared_ptr<Material> obstacle;
    std::shared_ptr<Material> player;
    std::shared_ptr<Material> item;
    std::shared_ptr<Material> spark;  // particles
};

Materials make_materials();
const std::vector<pitlane::minigame::vx_Stylish::Palette>& palettes();
const std::vector<pitlane::minigame::vx_LevelInfo>& level_table();
// The four faces of the tunnel, lit by a sun, as children of `root`.
void build_tunnel(Engine& e, SceneObject* root, const Materials& m);
// The synthesised clips of the mini-game: "mg_point", "mg_bonus", "mg_slow_in", "mg_slow_out",
// "mg_crash" and its music loop "mg_music".
std::shared_ptr<AudioClip> clip(Engine& e, const char* name);

}  // namespace pitlane::scenes::minigame

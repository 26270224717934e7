// Town buildings made by code: walls with rows of windows (one facade picture tiled a window to
// a tile, the building's colour in its vertices so a whole town shares two materials and
// batches into a few meshes), flat roofs with a parapet and a roof-top housing, or pitched
// roofs with gables. The windows that light up at night sit on the same grid, so a lit window
// covers a painted one exactly. Depends on the render and physics modules.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/render/render.h"

namespace pitlane {
class Engine;
class SceneObject;
class Transform;
}  // namespace pitlane

namespace pitlane::world {

// One window to a tile of the facade: a storey high and a column wide.
inline constexpr float kStorey_m = 3.5f;
inline constexpr float kColumn_m = 4.0f;
inline constexpr float kFirstTile_m = 0.3f;  // the lowest tile's foot above the ground
inline constexpr Vec2 kWindowSize_m{1.7f, 1.4f};

// Where the windows of one wall go: `columns` × `storeys` tiles, centred along the wall.
struct FacadeGrid {
    int columns = 0;
    int storeys = 0;
    float first_column_m = 0;  // the first column's centre, along the wall from its middle
};
FacadeGrid facade_grid(float wall_width_m, float height_m);
// The centre of window (column, storey) along the wall from its middle and up from the ground.
Vec2 window_centre(const FacadeGrid& g, int column, int storey);

enum class RoofKind { Flat, Pitched };

struct BuildingDef {
    Vec3 base_centre{0, 0, 0};  // the middle of the footprint, on the ground
    Vec3 size{10, 10, 10};      // axis-aligned
    Color wall{0.8f, 0.78f, 0.72f, 1};
    Color roof{0.3f, 0.3f, 0.32f, 1};
    RoofKind roof_kind = RoofKind::Flat;
};

// The look most buildings of `size` get: pitched roofs on low, narrow houses, flat ones with a
// parapet on blocks; the roof's colour picked by `variant`.
BuildingDef building_look(Vec3 base_centre, Vec3 size, Color wall, int variant);

// The walls (windows in their uvs, in facade tiles) and the roof, in the building's own space:
// the footprint's middle at the origin, the ground at y = 0.
std::shared_ptr<Mesh> building_walls(const BuildingDef& def);
std::shared_ptr<Mesh> building_roof(const BuildingDef& def);
// The highest point of the roof above the ground.
float building_top(const BuildingDef& def);

// The facade picture (made once per process) and a town's two materials.
std::shared_ptr<Texture> facade_texture();
struct TownLooks {
    std::shared_ptr<Material> walls;
    std::shared_ptr<Material> roofs;
};
TownLooks town_looks();

// A building object "Building" under `parent`: a box collider the size of its walls, and
// "Walls" and "Roof" renderers with the town's looks (batch them with batch_static).
SceneObject* add_building(Engine& engine, Transform* parent, const BuildingDef& def,
                          const TownLooks& looks);

}  // namespace pitlane::world

// The open map "OpenWorld" as rows: its arcade cars, buildings, ramps, hills and the lake. The
// town sits round the origin, the airfield's runway runs north (+z) east of it, the hills rise
// in the west and the lake lies north-west. Metres; yaw in degrees from +z towards +x.
#pragma once

#include <vector>

#include "platform/engine/core/math.h"
#include "scenes/content/farmland.h"

// In the open world's own namespace: the free-drive map has rows of the same names and other
// shapes, and two classes of one name in one namespace would quietly break the program.
namespace pitlane::scenes::openworld {

// One parked arcade car; the first is the one the figure stands beside.
struct ArcadeCarRow {
    const char* name;
    Vec3 pos;
    float yaw_deg = 0;
    int paint = 0;            // index into openworld_paints()
    bool paraglider = false;  // carries a paraglider that opens with speed
};

struct BuildingRow {
    Vec3 pos;  // centre of the footprint, on the ground
    Vec3 size;
    Color color;
};

// A wedge the cars jump from: `length` along its heading, rising to `height` at the far end.
struct RampRow {
    const char* name;  // contains "Ramp": the motor finds ramps by name
    Vec3 pos;          // foot of the ramp, on the ground
    float yaw_deg = 0;
    float length = 14;
    float width = 8;
    float height = 3;
};

struct HillRow {
    Vec3 center;  // on the ground
    float radius;
    float height;
};

// The streets of the town: a square grid of roads.
struct StreetGrid {
    float half_extent = 150;  // the town spans -half_extent..half_extent on x and z
    float spacing = 75;       // between street centre lines
    float width = 14;
};

struct RunwayDef {
    Vec3 start{320, 0, -380};  // the south end, centre line
    float length = 1000;       // along +z
    float width = 45;
};

struct LakeDef {
    Vec3 center{-280, 0, 390};
    float radius = 110;
};

const std::vector<ArcadeCarRow>& openworld_cars();
const std::vector<BuildingRow>& openworld_buildings();
const std::vector<RampRow>& openworld_ramps();
const std::vector<HillRow>& openworld_hills();
const std::vector<Color>& openworld_paints();
// Fields south and north of the town and east of the hangars.
const std::vector<FarmZone>& openworld_farmland();
inline constexpr StreetGrid kOpenWorldStreets{};
inline constexpr RunwayDef kOpenWorldRunway{};
inline constexpr LakeDef kOpenWorldLake{};
// Half the side of the square ground.
inline constexpr float kOpenWorldHalfSize = 700;
// Where the figure stands at the start: beside the first car's left door.
Vec3 openworld_figure_start();
// The way the figure faces there: towards the car.
float openworld_figure_yaw();

}  // namespace pitlane::scenes::openworld

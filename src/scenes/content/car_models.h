// What each catalogue car looks like: one row per car, either a packaged model (a model file,
// its livery and where its axles sit in it) or a body made by code from a side profile and a
// glasshouse. The "looks" car part builds the rows onto every car template; the garage's items
// (rims, spoilers) sit where these shapes say.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"

namespace pitlane {
class Mesh;
struct VehicleDef;
}  // namespace pitlane

namespace pitlane::scenes {

// A packaged model and where its wheels are in the file's own space (metres after `scale`,
// x right, y forward, z up), so that it is fitted over the car's wheels.
struct PackagedBody {
    const char* model = "";     // body file in the art pack
    const char* livery = "";    // its texture
    float scale = 0.01f;        // file units to metres
    float front_axle_m = 1.3f;  // along the file's forward axis
    float rear_axle_m = -1.0f;
    float axle_height_m = -0.25f;
    float half_track_m = 0.65f;
    float drop_m = 0;  // the file's wheels hang this much lower than its axle heights say
};

// One point of a side profile: along the length (-0.5 tail .. 0.5 nose), a height (fraction of
// the body or glasshouse height) and a half width (fraction of its half width).
struct ProfilePoint {
    float along = 0;
    float height = 1;
    float width = 1;
};

struct CarModelRow {
    std::string car;                         // the catalogue car's template name
    const PackagedBody* packaged = nullptr;  // null: the body below, made by code
    std::vector<ProfilePoint> body;          // the lower body, tail to nose
    std::vector<ProfilePoint> glasshouse;    // over the cabin, tail to nose (may reach past it)
    float round = 0.45f;                     // how rounded the panels' corners are
    float gloss = 0.55f;                     // the paint's shine

    // The name the packaged body's mesh carries once loaded ("" for a body made by code).
    std::string packaged_model_name() const { return packaged ? packaged->model : ""; }
};

const std::vector<CarModelRow>& car_models();
// The row of a car (by template name), or null.
const CarModelRow* car_model(std::string_view car);

// A body made by code, in the car's "Body" object's space, its underside rising into arches
// over the wheels; and the glasshouse (or the roof panel over it) in the "Cabin" object's space.
std::shared_ptr<Mesh> body_mesh(const CarModelRow& row, const VehicleDef& def);
std::shared_ptr<Mesh> glasshouse_mesh(const CarModelRow& row, const VehicleDef& def, bool roof);
// Where the wheel centres sit above the ground at rest.
float wheel_centre_m(const VehicleDef& def);

// The height of the boot lid at the tail above the ground, where spoilers sit.
float rear_deck_height_m(const VehicleDef& def);

// How rim design i is shaped (the model and the shop's picture both follow it).
struct RimStyle {
    int spokes = 5;       // 0: a plain disc
    float spoke = 0.12f;  // spoke width, of the rim's radius
    float dish = 0.2f;    // how far the face sits in from the outer edge, of the width
    bool split = false;   // each spoke in two
    float hub = 0.2f;     // hub radius, of the rim's
};
RimStyle rim_style(int i);

// The turned tyre (radius 1, width 1, about x) and rim design `i` (0..9, radius 0.7 of the
// tyre, its face towards +x), shared by every car.
std::shared_ptr<Mesh> tyre_mesh();
std::shared_ptr<Mesh> rim_mesh(int i);
// A wing blade of rounded section (span along x, chord along z, thickness along y; 1 each),
// for spoilers.
std::shared_ptr<Mesh> wing_mesh();

}  // namespace pitlane::scenes

/*
 * Turns a table of cars into shapes: each row names a packaged model or carries side profiles,
 * from which a body and a glasshouse are lofted to fit the car's VehicleDef. The profiles hold
 * fractions, so the real lengths, wheelbase and wheel radius come from the definition, and lerp_at
 * fills in the body between its points. Tyres, rims and the wing are modelled at a normalised
 * size, whatever the car, and kept in statics, so callers share one mesh per design. Body and
 * glasshouse meshes are built anew on every call.
 */
#include "scenes/content/car_models.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/car_physics/vehicle_def.h"
#include "platform/engine/render/mesh_shapes.h"
#include "platform/engine/render/render.h"

namespace pitlane::scenes {

namespace {

// The three bodies the art pack has, each over its own wheels (read from the pack's vehicle
// files: body offset subtracted from the wheel positions).
constexpr PackagedBody kFox{.model = "vehicles/fox_kitcar/fox_kitcar.obj",
                            .livery = "vehicles/fox_kitcar/fox_kitcar.png",
                            .scale = 0.445f,
                            .front_axle_m = 1.44f,
                            .rear_axle_m = -0.79f,
                            .axle_height_m = -0.27f,
                            .half_track_m = 0.63f,
                            .drop_m = 0.05f};
// This model's origin is not midway between its axles: they lie at 0.57 and -1.57, a wheelbase of
// 2.14 m centred on -0.5. Fitting it over a car's wheels therefore takes a shift along the length
// as well as the scale.
constexpr PackagedBody kCordo{.model = "vehicles/cordo_wrc/cordo_wrc.obj",
                              .livery = "vehicles/cordo_wrc/cordo_wrc.png",
                              .scale = 0.01f,
                              .front_axle_m = 0.57f,
                              .rear_axle_m = -1.57f,
                              .axle_height_m = -0.27f,
                              .half_track_m = 0.63f,
                              .drop_m = 0.15f};
constexpr PackagedBody kEvo{.model = "vehicles/evo_wrc/evo_wrc.obj",
                            .livery = "vehicles/evo_wrc/evo_wrc.png",
                            .scale = 0.01f,
                            .front_axle_m = 1.3f,
                            .rear_axle_m = -1.0f,
                            .axle_height_m = -0.25f,
                            .half_track_m = 0.65f,
                            .drop_m = 0.17f};

}  // namespace

// Bodies tail to nose. The glasshouse's ends reach past the cabin box for the screens' rake.
const std::vector<CarModelRow>& car_models() {
    // Packaged rows leave both profiles empty, so code that reads a profile must first check which
    // kind of row it has. Profile points must run in rising order of `along`, which lerp_at relies
    // on.
    static const std::vector<CarModelRow> rows = {
        {.car = "Sparrow", .packaged = &kFox},
        {.car = "Pica",  // a tall city car: short nose, upright hatch
         .body = {{-0.5f, 0.85f, 0.92f},
                  {-0.45f, 0.97f, 1},
                  {0.3f, 1, 1},
                  {0.42f, 0.82f, 0.97f},
                  {0.5f, 0.62f, 0.9f}},
         .glasshouse =
             {{-0.55f, 0.1f, 0.95f}, {-0.5f, 1, 0.95f}, {0.3f, 1, 0.95f}, {0.65f, 0.1f, 0.95f}},
         .round = 0.6f},
        {.car = "Comet", .packaged = &kCordo},
        {.car = "Kestrel",  // a fastback coupe
         .body = {{-0.5f, 0.8f, 0.9f},
                  {-0.4f, 0.96f, 1},
                  {0.2f, 0.9f, 1},
                  {0.4f, 0.7f, 0.96f},
                  {0.5f, 0.5f, 0.88f}},
         .glasshouse =
             {{-0.8f, 0.08f, 0.9f}, {-0.3f, 1, 0.88f}, {0.2f, 1, 0.88f}, {0.72f, 0.08f, 0.9f}}},
        {.car = "Bison",  // a square off-roader
         .body = {{-0.5f, 0.95f, 0.95f},
                  {-0.47f, 1, 1},
                  {0.36f, 1, 1},
                  {0.46f, 0.9f, 0.98f},
                  {0.5f, 0.76f, 0.95f}},
         .glasshouse =
             {{-0.52f, 0.2f, 0.97f}, {-0.5f, 1, 0.97f}, {0.36f, 1, 0.97f}, {0.58f, 0.2f, 0.97f}},
         .round = 0.25f,
         .gloss = 0.3f},
        {.car = "Vulcan",  // a muscle car: long flat bonnet, short deck
         .body = {{-0.5f, 0.86f, 0.95f},
                  {-0.45f, 0.96f, 1},
                  {0.3f, 0.95f, 1},
                  {0.46f, 0.9f, 0.98f},
                  {0.5f, 0.78f, 0.95f}},
         .glasshouse =
             {{-0.72f, 0.1f, 0.9f}, {-0.35f, 1, 0.9f}, {0.25f, 1, 0.9f}, {0.66f, 0.1f, 0.9f}},
         .round = 0.3f},
        {.car = "Viper",  // an open roadster behind a low screen
         .body = {{-0.5f, 0.75f, 0.9f},
                  {-0.4f, 0.9f, 1},
                  {-0.1f, 0.86f, 1},
                  {0.3f, 0.76f, 0.98f},
                  {0.5f, 0.42f, 0.85f}},
         .glasshouse = {{-0.5f, 0.15f, 0.85f},
                        {-0.2f, 1, 0.85f},
                        {0.05f, 0.9f, 0.85f},
                        {0.62f, 0.1f, 0.85f}}},
        {.car = "Mirage",  // a long grand tourer
         .body = {{-0.5f, 0.7f, 0.88f},
                  {-0.38f, 0.93f, 1},
                  {0.15f, 0.86f, 1},
                  {0.4f, 0.62f, 0.96f},
                  {0.5f, 0.42f, 0.86f}},
         .glasshouse =
             {{-0.82f, 0.08f, 0.9f}, {-0.3f, 1, 0.88f}, {0.2f, 1, 0.88f}, {0.78f, 0.08f, 0.9f}},
         .gloss = 0.7f},
        {.car = "Falcon", .packaged = &kEvo},
        {.car = "Tempest",  // a mid-engined wedge
         .body = {{-0.5f, 0.82f, 0.95f},
                  {-0.35f, 0.96f, 1},
                  {0.0f, 0.8f, 1},
                  {0.35f, 0.5f, 0.96f},
                  {0.5f, 0.3f, 0.85f}},
         .glasshouse =
             {{-0.72f, 0.1f, 0.85f}, {-0.25f, 1, 0.85f}, {0.15f, 1, 0.85f}, {0.85f, 0.08f, 0.85f}},
         .round = 0.5f,
         .gloss = 0.75f},
        {.car = "Phantom",  // a low hypercar with a canopy
         .body = {{-0.5f, 0.76f, 0.95f},
                  {-0.3f, 0.98f, 1},
                  {0.0f, 0.7f, 1},
                  {0.3f, 0.45f, 0.95f},
                  {0.5f, 0.25f, 0.8f}},
         .glasshouse =
             {{-0.78f, 0.08f, 0.8f}, {-0.15f, 1, 0.8f}, {0.2f, 0.95f, 0.8f}, {0.9f, 0.05f, 0.8f}},
         .round = 0.6f,
         .gloss = 0.8f},
    };
    return rows;
}

namespace {

// Straight-line interpolation of one field, height or width, between the two points around
// `along`; outside the profile the end point's value holds. The profile must not be empty. For the
// Pica at 0.36, halfway between 0.3 (height 1) and 0.42 (height 0.82), the height is 0.91. The
// floor under the divisor keeps nearly coincident points from blowing up t.
float lerp_at(const std::vector<ProfilePoint>& p, float along, float ProfilePoint::*field) {
    if (along <= p.front().along) return p.front().*field;
    for (size_t i = 1; i < p.size(); ++i) {
        if (along <= p[i].along) {
            const float t = (along - p[i - 1].along) / std::max(1e-4f, p[i].along - p[i - 1].along);
            return p[i - 1].*field + (p[i].*field - p[i - 1].*field) * t;
        }
    }
    return p.back().*field;
}

}  // namespace

// Wheel centres sit about this high at rest: the mount less what the spring sags.
float wheel_centre_m(const VehicleDef& def) {
    return def.wheel_radius_m + 0.02f;
}

// Lofts the body from cross-sections set along z, with y measured from the middle of the body box.
// The row must have a body profile, since lerp_at reads its first point; packaged rows have none.
std::shared_ptr<Mesh> body_mesh(const CarModelRow& row, const VehicleDef& def) {
    const Vec3 b = def.body_size_m;
    const float body_mid = def.ground_clearance_m + b.y * 0.5f;
    const float arch_r = def.wheel_radius_m * 1.12f;
    // The wheel centre is known from the ground up, so the height of the body's middle is taken
    // off to bring it into the mesh's own space.
    const float centre = wheel_centre_m(def) - body_mid;
    std::vector<float> zs;
    for (const ProfilePoint& p : row.body) zs.push_back(p.along * b.z);
    for (const float axle : {def.wheelbase_m * 0.5f, -def.wheelbase_m * 0.5f}) {
        // Nine stations to each arch, a quarter of its radius apart. The profile's few points
        // alone would leave too few sections under the body to trace the curve.
        for (int k = -4; k <= 4; ++k) zs.push_back(axle + arch_r * static_cast<float>(k) / 4.0f);
    }
    // Profile points and the samples of both arches were added in separate runs; sorting merges
    // them into one sweep from tail to nose.
    std::sort(zs.begin(), zs.end());
    std::vector<LoftStation> st;
    for (float z : zs) {
        // An axle close to a bumper can put arch samples beyond the body, and these are dropped.
        // The limits are inclusive, so the profile's own ends at -0.5 and 0.5 stay.
        if (z < -b.z * 0.5f || z > b.z * 0.5f) continue;
        const float along = z / b.z;
        const float top = -b.y * 0.5f + b.y * lerp_at(row.body, along, &ProfilePoint::height);
        float bottom = -b.y * 0.5f;
        for (const float axle : {def.wheelbase_m * 0.5f, -def.wheelbase_m * 0.5f}) {
            const float dz = z - axle;
            if (std::abs(dz) < arch_r) {
                // The underside follows a circle around the wheel centre wherever that is higher
                // than the flat floor. With a 0.32 m wheel the arch radius is 0.358 m, so above
                // the axle the arch peaks at 0.34 + 0.358 = 0.698 m from the ground, about 4 cm
                // over the tyre's top at 0.66 m.
                bottom = std::max(bottom, centre + std::sqrt(arch_r * arch_r - dz * dz));
            }
        }
        // A tall wheel under a low bonnet could push the arch through the top. At least 8 cm, or a
        // quarter of the body's height at this station if that is more, is left between them:
        // where the top is 0.6 m above the floor, the arch stops at 0.45 m.
        bottom = std::min(bottom, top - std::max(0.08f, (top + b.y * 0.5f) * 0.25f));
        const float w = b.x * 0.5f * lerp_at(row.body, along, &ProfilePoint::width);
        st.push_back({.z = z,
                      .bottom = bottom,
                      .top = top,
                      .half_width_bottom = w * 0.97f,
                      .half_width_top = w * 0.9f,
                      .round = row.round});
    }
    return loft_mesh(def.template_name + "Body", st, 3);
}

// The glasshouse in the Cabin object's space, and the roof panel over its flat part.
std::shared_ptr<Mesh> glasshouse_mesh(const CarModelRow& row, const VehicleDef& def, bool roof) {
    const Vec3 c = def.cabin_size_m;
    std::vector<LoftStation> st;
    for (const ProfilePoint& p : row.glasshouse) {
        const float top = -c.y * 0.5f + c.y * p.height;
        const float w = c.x * 0.5f * p.width;
        if (roof) {
            // Only the nearly full-height points carry the roof, which leaves the raked screens as
            // glass. The Viper's 1 and 0.9 both pass, so its panel runs from -0.2 to 0.05 of the
            // cabin's length.
            if (p.height < 0.9f) continue;
            // The panel starts 3 cm below the glass's top and ends 2.5 cm above it, so it overlaps
            // the glass instead of lying in the same plane, where the two surfaces would flicker.
            st.push_back({.z = p.along * c.z,
                          .bottom = top - 0.03f,
                          .top = top + 0.025f,
                          .half_width_bottom = w * 0.86f,
                          .half_width_top = w * 0.82f,
                          .round = 0.8f});
        } else {
            st.push_back({.z = p.along * c.z,
                          .bottom = -c.y * 0.5f - 0.06f,
                          .top = top,
                          .half_width_bottom = w,
                          .half_width_top = w * 0.84f,
                          .round = 0.35f});
        }
    }
    // A loft needs two sections. Packaged rows have no glasshouse points and end here, so callers
    // must be ready for null.
    if (st.size() < 2) return nullptr;
    return loft_mesh(def.template_name + (roof ? "Roof" : "Glasshouse"), st, 2);
}

// The name must match exactly, including case. The pointer stays valid for the rest of the run,
// because the table is a static that is never changed.
const CarModelRow* car_model(std::string_view car) {
    for (const CarModelRow& r : car_models()) {
        if (r.car == car) return &r;
    }
    return nullptr;
}

// Uses the second body point, since the first is the lowered edge of the tail itself: the Pica
// gives 0.97 rather than 0.85. Packaged bodies have no profile and take 0.95 of the body height; a
// car without a row takes the full height.
float rear_deck_height_m(const VehicleDef& def) {
    const CarModelRow* row = car_model(def.template_name);
    float tail = 1;
    if (row && !row->packaged && row->body.size() >= 2) tail = row->body[1].height;
    if (row && row->packaged) tail = 0.95f;
    return def.ground_clearance_m + def.body_size_m.y * tail;
}

std::shared_ptr<Mesh> tyre_mesh() {
    // Tread, shoulders and sidewalls down to the rim's lip.
    static const std::shared_ptr<Mesh> mesh = lathe_mesh(
        "Tyre",
        {{-0.5f, 0.68f}, {-0.5f, 0.9f}, {-0.42f, 1.0f}, {0.42f, 1.0f}, {0.5f, 0.9f}, {0.5f, 0.68f}},
        20);
    return mesh;
}

namespace {

// In the shop's order and after its names: Steel, Black Five, Gold Mesh, Chrome Six, Red
// Three, Bronze Twin, Blue Eight, White Dish, Gunmetal, Lime Four.
constexpr std::array<RimStyle, 10> kRimStyles = {{
    {0, 0, 0.25f, false, 0.55f},  // a plain pressed disc with a big hub
    {5, 0.16f, 0.2f, false, 0.2f},
    {10, 0.05f, 0.15f, true, 0.18f},  // fine mesh
    {6, 0.12f, 0.1f, false, 0.2f},
    {3, 0.2f, 0.3f, false, 0.22f},
    {5, 0.1f, 0.3f, true, 0.2f},  // twin spokes
    {8, 0.06f, 0.2f, false, 0.16f},
    {12, 0.04f, 0.4f, false, 0.3f},  // a deep dish behind fine blades
    {7, 0.09f, 0.25f, true, 0.2f},
    {4, 0.18f, 0.2f, false, 0.26f},
}};

}  // namespace

// Numbers out of range go to the nearest design: -1 gives the first, 12 the last. The bound 9 here
// and in rim_mesh must change together with the size of the table.
RimStyle rim_style(int i) {
    return kRimStyles[static_cast<size_t>(std::clamp(i, 0, 9))];
}

// Builds a design on first request and hands out the same mesh afterwards. Callers share it, so
// altering the result would alter that rim on every car.
std::shared_ptr<Mesh> rim_mesh(int i) {
    static std::array<std::shared_ptr<Mesh>, 10> made;
    const size_t k = static_cast<size_t>(std::clamp(i, 0, 9));
    if (made[k]) return made[k];
    const RimStyle s = kRimStyles[k];
    constexpr float r = 0.7f;  // of the tyre's radius: the rim fills the tyre's inside
    // Position of the face along the axle, where the tyre's outer edge is 0.5. A dish of 0.4 puts
    // it at 0.1, deep inside the barrel, and 0.2 puts it at 0.3.
    const float face = 0.5f - s.dish;
    // Barrel and lip, then the face plate set in by the dish.
    auto mesh = lathe_mesh(
        "Rim" + std::to_string(k),
        {{-0.5f, r * 0.96f}, {-0.5f, r}, {0.52f, r}, {0.52f, r * 0.92f}, {face, r * 0.9f}}, 20);
    // The plain disc is a ring that stops at the hub's radius, and the hub cap below closes the
    // hole. Taking this branch also keeps a count of zero away from the division by `spokes`.
    if (s.spokes == 0) {
        append_transformed(*mesh, *lathe_mesh("Disc", {{face, r * 0.9f}, {face, s.hub * r}}, 20),
                           Mat4(1));
    } else {
        // A closed plate just behind the spokes, so that one cannot see through the wheel between
        // them.
        append_transformed(
            *mesh, *lathe_mesh("Dish", {{face - 0.05f, r * 0.9f}, {face - 0.05f, 0.0f}}, 16),
            Mat4(1));
        const auto bar = Mesh::primitive(PrimitiveKind::Box);
        for (int n = 0; n < s.spokes; ++n) {
            const float a = 360.0f * static_cast<float>(n) / static_cast<float>(s.spokes);
            // The extra 0.02 runs the spoke into the barrel, leaving no gap at its tip. With a hub
            // of 0.2 the length is 0.51 and the middle 0.395, so the spoke spans 0.14 to 0.65,
            // past the face's edge at 0.63.
            const float len = r * (0.9f - s.hub) + 0.02f;
            const float mid = r * s.hub + len * 0.5f;
            for (int half = 0; half < (s.split ? 2 : 1); ++half) {
                // A split spoke becomes two bars, 4 degrees to either side of its angle, each 0.6
                // of the full width.
                const float off = s.split ? (half ? 4.0f : -4.0f) : 0.0f;
                const Vec3 e{a + off, 0, 0};
                // The right-hand placement acts first: it sizes the bar and moves it out along y,
                // and the left one then swings it around the axle. In the other order the bars
                // would turn in place instead of fanning out from the hub.
                const Mat4 m = placement({0, 0, 0}, e) *
                               placement({face + 0.03f, mid, 0}, {0, 0, 0},
                                         {0.08f, len, s.spoke * r * (s.split ? 0.6f : 1.0f)});
                append_transformed(*mesh, *bar, m);
            }
        }
    }
    // Hub cap and its nose.
    append_transformed(
        *mesh,
        *lathe_mesh("Hub",
                    {{face, s.hub * r}, {face + 0.08f, s.hub * r * 0.9f}, {face + 0.1f, 0.0f}}, 12),
        Mat4(1));
    made[k] = mesh;
    return mesh;
}

std::shared_ptr<Mesh> wing_mesh() {
    // An aerofoil lofted along the span (z before turning), then turned to span along x.
    static const std::shared_ptr<Mesh> mesh = [] {
        auto blade = loft_mesh("WingBlade",
                               {{.z = -0.5f,
                                 .bottom = -0.5f,
                                 .top = 0.5f,
                                 .half_width_bottom = 0.48f,
                                 .half_width_top = 0.48f,
                                 .round = 1},
                                {.z = 0.5f,
                                 .bottom = -0.5f,
                                 .top = 0.5f,
                                 .half_width_bottom = 0.48f,
                                 .half_width_top = 0.48f,
                                 .round = 1}},
                               4);
        auto wing = std::make_shared<Mesh>("Wing");
        // The quarter turn about y also makes the blade's width, 0.96 in all, the chord along z,
        // while the thickness stays on y.
        append_transformed(*wing, *blade, placement({0, 0, 0}, {0, 90, 0}));
        return wing;
    }();
    return mesh;
}

}  // namespace pitlane::scenes

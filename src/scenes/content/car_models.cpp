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
    static const std::vector<CarModelRow> rows = {
        {.car = "Sparrow", .packaged = &kFox},
        {.car = "Pica",  // a tall city car: short nose, upright hatch
         .body = {{-0.5f, 0.85f, 0.92f}, {-0.45f, 0.97f, 1}, {0.3f, 1, 1}, {0.42f, 0.82f, 0.97f},
                  {0.5f, 0.62f, 0.9f}},
         .glasshouse = {{-0.55f, 0.1f, 0.95f}, {-0.5f, 1, 0.95f}, {0.3f, 1, 0.95f},
                        {0.65f, 0.1f, 0.95f}},
         .round = 0.6f},
        {.car = "Comet", .packaged = &kCordo},
        {.car = "Kestrel",  // a fastback coupe
         .body = {{-0.5f, 0.8f, 0.9f}, {-0.4f, 0.96f, 1}, {0.2f, 0.9f, 1}, {0.4f, 0.7f, 0.96f},
                  {0.5f, 0.5f, 0.88f}},
         .glasshouse = {{-0.8f, 0.08f, 0.9f}, {-0.3f, 1, 0.88f}, {0.2f, 1, 0.88f},
                        {0.72f, 0.08f, 0.9f}}},
        {.car = "Bison",  // a square off-roader
         .body = {{-0.5f, 0.95f, 0.95f}, {-0.47f, 1, 1}, {0.36f, 1, 1}, {0.46f, 0.9f, 0.98f},
                  {0.5f, 0.76f, 0.95f}},
         .glasshouse = {{-0.52f, 0.2f, 0.97f}, {-0.5f, 1, 0.97f}, {0.36f, 1, 0.97f},
                        {0.58f, 0.2f, 0.97f}},
         .round = 0.25f,
         .gloss = 0.3f},
        {.car = "Vulcan",  // a muscle car: long flat bonnet, short deck
         .body = {{-0.5f, 0.86f, 0.95f}, {-0.45f, 0.96f, 1}, {0.3f, 0.95f, 1}, {0.46f, 0.9f, 0.98f},
                  {0.5f, 0.78f, 0.95f}},
         .glasshouse = {{-0.72f, 0.1f, 0.9f}, {-0.35f, 1, 0.9f}, {0.25f, 1, 0.9f},
                        {0.66f, 0.1f, 0.9f}},
         .round = 0.3f},
        {.car = "Viper",  // an open roadster behind a low screen
         .body = {{-0.5f, 0.75f, 0.9f}, {-0.4f, 0.9f, 1}, {-0.1f, 0.86f, 1}, {0.3f, 0.76f, 0.98f},
                  {0.5f, 0.42f, 0.85f}},
         .glasshouse = {{-0.5f, 0.15f, 0.85f}, {-0.2f, 1, 0.85f}, {0.05f, 0.9f, 0.85f},
                        {0.62f, 0.1f, 0.85f}}},
        {.car = "Mirage",  // a long grand tourer
         .body = {{-0.5f, 0.7f, 0.88f}, {-0.38f, 0.93f, 1}, {0.15f, 0.86f, 1}, {0.4f, 0.62f, 0.96f},
                  {0.5f, 0.42f, 0.86f}},
         .glasshouse = {{-0.82f, 0.08f, 0.9f}, {-0.3f, 1, 0.88f}, {0.2f, 1, 0.88f},
                        {0.78f, 0.08f, 0.9f}},
         .gloss = 0.7f},
        {.car = "Falcon", .packaged = &kEvo},
        {.car = "Tempest",  // a mid-engined wedge
         .body = {{-0.5f, 0.82f, 0.95f}, {-0.35f, 0.96f, 1}, {0.0f, 0.8f, 1}, {0.35f, 0.5f, 0.96f},
                  {0.5f, 0.3f, 0.85f}},
         .glasshouse = {{-0.72f, 0.1f, 0.85f}, {-0.25f, 1, 0.85f}, {0.15f, 1, 0.85f},
                        {0.85f, 0.08f, 0.85f}},
         .round = 0.5f,
         .gloss = 0.75f},
        {.car = "Phantom",  // a low hypercar with a canopy
         .body = {{-0.5f, 0.76f, 0.95f}, {-0.3f, 0.98f, 1}, {0.0f, 0.7f, 1}, {0.3f, 0.45f, 0.95f},
                  {0.5f, 0.25f, 0.8f}},
         .glasshouse = {{-0.78f, 0.08f, 0.8f}, {-0.15f, 1, 0.8f}, {0.2f, 0.95f, 0.8f},
                        {0.9f, 0.05f, 0.8f}},
         .round = 0.6f,
         .gloss = 0.8f},
    };
    return rows;
}

const CarModelRow* car_model(std::string_view car) {
    for (const CarModelRow& r : car_models()) {
        if (r.car == car) return &r;
    }
    return nullptr;
}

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
        "Tyre", {{-0.5f, 0.68f}, {-0.5f, 0.9f}, {-0.42f, 1.0f}, {0.42f, 1.0f}, {0.5f, 0.9f},
                 {0.5f, 0.68f}},
        20);
    return mesh;
}

namespace {

constexpr std::array<RimStyle, 10> kRimStyles = {{
    {0, 0, 0.25f, false, 0.55f},  // steel: a plain disc with a big hub
    {5, 0.16f, 0.2f, false, 0.2f},
    {10, 0.05f, 0.15f, true, 0.18f},
    {3, 0.2f, 0.3f, false, 0.22f},
    {6, 0.12f, 0.1f, false, 0.2f},
    {4, 0.1f, 0.35f, true, 0.2f},
    {8, 0.06f, 0.2f, false, 0.16f},
    {12, 0.04f, 0.05f, false, 0.3f},  // turbine fan
    {7, 0.09f, 0.25f, true, 0.2f},
    {2, 0.3f, 0.2f, false, 0.26f},
}};

}  // namespace

RimStyle rim_style(int i) {
    return kRimStyles[static_cast<size_t>(std::clamp(i, 0, 9))];
}

std::shared_ptr<Mesh> rim_mesh(int i) {
    static std::array<std::shared_ptr<Mesh>, 10> made;
    const size_t k = static_cast<size_t>(std::clamp(i, 0, 9));
    if (made[k]) return made[k];
    const RimStyle s = kRimStyles[k];
    constexpr float r = 0.7f;  // of the tyre's radius: the rim fills the tyre's inside
    const float face = 0.5f - s.dish;
    // Barrel and lip, then the face plate set in by the dish.
    auto mesh = lathe_mesh("Rim" + std::to_string(k),
                           {{-0.5f, r * 0.96f}, {-0.5f, r}, {0.52f, r}, {0.52f, r * 0.92f},
                            {face, r * 0.9f}},
                           20);
    if (s.spokes == 0) {
        append_transformed(*mesh, *lathe_mesh("Disc", {{face, r * 0.9f}, {face, s.hub * r}}, 20),
                           Mat4(1));
    } else {
        append_transformed(*mesh, *lathe_mesh("Dish", {{face - 0.05f, r * 0.9f}, {face - 0.05f, 0.0f}}, 16),
                           Mat4(1));
        const auto bar = Mesh::primitive(PrimitiveKind::Box);
        for (int n = 0; n < s.spokes; ++n) {
            const float a = 360.0f * static_cast<float>(n) / static_cast<float>(s.spokes);
            const float len = r * (0.9f - s.hub) + 0.02f;
            const float mid = r * s.hub + len * 0.5f;
            for (int half = 0; half < (s.split ? 2 : 1); ++half) {
                const float off = s.split ? (half ? 4.0f : -4.0f) : 0.0f;
                const Vec3 e{a + off, 0, 0};
                const Mat4 m = placement({0, 0, 0}, e) *
                               placement({face + 0.03f, mid, 0}, {0, 0, 0},
                                         {0.08f, len, s.spoke * r * (s.split ? 0.6f : 1.0f)});
                append_transformed(*mesh, *bar, m);
            }
        }
    }
    // Hub cap and its nose.
    append_transformed(*mesh,
                       *lathe_mesh("Hub", {{face, s.hub * r}, {face + 0.08f, s.hub * r * 0.9f},
                                           {face + 0.1f, 0.0f}},
                                   12),
                       Mat4(1));
    made[k] = mesh;
    return mesh;
}

std::shared_ptr<Mesh> wing_mesh() {
    // An aerofoil lofted along the span (z before turning), then turned to span along x.
    static const std::shared_ptr<Mesh> mesh = [] {
        auto blade = loft_mesh("WingBlade",
                               {{.z = -0.5f, .bottom = -0.5f, .top = 0.5f,
                                 .half_width_bottom = 0.48f, .half_width_top = 0.48f, .round = 1},
                                {.z = 0.5f, .bottom = -0.5f, .top = 0.5f,
                                 .half_width_bottom = 0.48f, .half_width_top = 0.48f, .round = 1}},
                               4);
        auto wing = std::make_shared<Mesh>("Wing");
        append_transformed(*wing, *blade, placement({0, 0, 0}, {0, 90, 0}));
        return wing;
    }();
    return mesh;
}

}  // namespace pitlane::scenes

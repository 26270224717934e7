// The airfield: a long runway with its centre-line dashes and threshold bars, a few hangars
// and the jump ramps (wedges named "Ramp...", which the arcade cars look for).
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "scenes/content/openworld_map.h"
#include "scenes/openworld/openworld_parts.h"

namespace pitlane::scenes::openworld {

namespace {

// Lays out the airfield under one parent object: flat strips that are only seen, hangar boxes, and
// a wedge for each row of the ramp table. Strips and hangars go through box(), which shares
// materials by name and colour, while a ramp builds its own mesh and hands the same triangles to
// its collider. Boxes are placed in the parent's space and ramps in world space, so the two agree
// only while the parent and the world object stand unmoved at the origin.
constexpr float kDashEvery_m = 40;

void build_runway(Engine& e, SceneObject* field) {
    const RunwayDef& r = kOpenWorldRunway;
    const Vec3 mid = r.start + Vec3(0, 0.015f, r.length * 0.5f);
    box(e, field,
        {.name = "Runway",
         .pos = mid,
         .size = {r.width, 0.01f, r.length},
         .color = {0.17f, 0.17f, 0.19f, 1},
         .solid = false});
    // Dashes 18 m long every 40 m leave gaps of 22 m. Their underside at 0.025 clears the slab's
    // top at 0.02, so no two faces coincide and flicker.
    for (float z = 20; z < r.length - 20; z += kDashEvery_m) {
        box(e, field,
            {.name = "RunwayDash",
             .pos = r.start + Vec3(0, 0.03f, z),
             .size = {0.9f, 0.01f, 18},
             .solid = false});
    }
    for (float end : {6.0f, r.length - 6}) {
        // Nine bars, from -0.4 to 0.4 of the width; the extra 0.1 m keeps the last one when the
        // float steps overshoot.
        for (float x = -r.width * 0.4f; x <= r.width * 0.4f + 0.1f; x += r.width * 0.1f) {
            box(e, field,
                {.name = "Threshold",
                 .pos = r.start + Vec3(x, 0.03f, end),
                 .size = {1.6f, 0.01f, 10},
                 .solid = false});
        }
    }
    for (int i = 0; i < 3; ++i) {
        box(e, field,
            {.name = "Hangar",
             .pos = r.start + Vec3(r.width + 30, 7, 120.0f + i * 70),
             .size = {40, 14, 50},
             .color = {0.6f, 0.62f, 0.66f, 1}});
    }
}

void build_ramp(Engine& e, SceneObject* field, const RampRow& row) {
    const float w = row.width * 0.5f, l = row.length, h = row.height;
    // Foot edge on the ground, the top edge `h` up at the far end, and the back wall.
    std::vector<Vec3> v = {{-w, 0, 0}, {w, 0, 0}, {-w, h, l}, {w, h, l}, {-w, 0, l}, {w, 0, l}};
    // Every triangle is wound the same way round, facing outwards; the underside has no face.
    std::vector<uint32_t> idx = {0, 2, 1, 1, 2, 3,   // slope
                                 4, 5, 2, 2, 5, 3,   // back
                                 0, 4, 2, 1, 3, 5};  // sides
    SceneObject* ramp = e.create_object(row.name, &field->transform());
    ramp->transform().set_position(row.pos);
    ramp->transform().set_euler_angles({0, row.yaw_deg, 0});
    auto mesh = std::make_shared<Mesh>(row.name);
    mesh->set_positions(v);
    mesh->set_indices(idx);
    mesh->recalculate_normals();
    auto* r = ramp->add<MeshRenderer>();
    r->mesh = mesh;
    auto mat = Material::create("Standard", "Ramp");
    mat->set_color({0.95f, 0.55f, 0.1f, 1});
    r->set_shared_material(mat);
    // Moved only here, since the mesh above still needed both lists.
    ramp->add<MeshCollider>()->set_mesh(std::move(v), std::move(idx));
}

}  // namespace

void build_airfield(Engine& e, SceneObject* world) {
    SceneObject* field = e.create_object("Airfield", &world->transform());
    build_runway(e, field);
    for (const RampRow& row : openworld_ramps()) build_ramp(e, field, row);
}

}  // namespace pitlane::scenes::openworld

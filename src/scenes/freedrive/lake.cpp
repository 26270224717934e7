/*
 * Builds the lake beyond the land's east edge: a solid floor and far bank, a strip of sand, a
 * drawn sheet of water and a separate trigger volume. The pieces are placed from the same shore
 * line x0 and span the map's whole z range, so they stay aligned when the map's bounds change. The
 * sheet gets no collider here; the car's touch is left to the trigger, whose top lies 0.2 m below
 * it.
 */
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "race/water_car_touch.h"
#include "scenes/content/freedrive_map.h"
#include "scenes/freedrive/freedrive_parts.h"
#include "world/water_surface.h"

namespace pitlane::scenes::freedrive {
using pitlane::race::WaterCarTouch;
using pitlane::world::WaterSurface;

namespace {

constexpr float kLakeWidth_m = 600;       // from the shore to the far bank
constexpr float kWaterSurface_m = -0.6f;  // a little below the shore
constexpr float kTriggerTop_m = -0.8f;    // a car whose body dips under this has gone in

// Draws a box scaled to `size`, without a collider. The object is returned so that the caller can
// add one, which then takes the same scale.
SceneObject* slab(Engine& e, SceneObject* parent, const char* name, Vec3 centre, Vec3 size,
                  Color c) {
    SceneObject* obj = e.create_object(name, &parent->transform());
    obj->transform().set_position(centre);
    obj->transform().set_local_scale(size);
    auto* r = obj->add<MeshRenderer>();
    r->mesh = Mesh::primitive(PrimitiveKind::Box);
    auto m = Material::create("Standard", name);
    m->set_color(c);
    r->set_shared_material(m);
    return obj;
}

}  // namespace

void build_lake(Engine& e, FreeDriveParts& parts) {
    const FreeDriveMap& m = freedrive_map();
    SceneObject* lake = e.create_object("Lake", &parts.world->transform());
    const float x0 = m.land_max_x_m, cx = x0 + kLakeWidth_m / 2;
    const float depth = m.max_z_m - m.min_z_m, cz = (m.max_z_m + m.min_z_m) / 2;
    const float floor = -m.lake_depth_m;
    // Centred 1 m below `floor` and 2 m thick, so its top face lies exactly at the lake's depth.
    slab(e, lake, "LakeFloor", {cx, floor - 1, cz}, {kLakeWidth_m, 2, depth},
         {0.55f, 0.5f, 0.35f, 1})
        ->add<BoxCollider>();
    // The west face falls at x0 + 600, where the floor ends; 8 m of height around -2 reaches from
    // -6 to 2, above the water.
    slab(e, lake, "FarBank", {x0 + kLakeWidth_m + 20, -2, cz}, {40, 8, depth},
         {0.4f, 0.45f, 0.3f, 1})
        ->add<BoxCollider>();
    // Covers x0 - 30 to x0 on the land side. Its top at 0.02 clears the ground's top at 0, and the
    // ground's collider carries the car.
    slab(e, lake, "Shore", {x0 - 15, 0.01f, cz}, {30, 0.02f, depth}, {0.82f, 0.76f, 0.55f, 1});
    SceneObject* surface = e.create_object("Water", &lake->transform());
    surface->transform().set_position({cx, kWaterSurface_m, cz});
    auto* r = surface->add<MeshRenderer>();
    // The shore is the land's edge on the west; the far bank stands in the water on the east.
    r->mesh = world::water_rect({kLakeWidth_m, depth}, 50, {true, false, false, false});
    r->set_shared_material(world::water_material());
    r->shadow_casting = ShadowCasting::Off;
    surface->add<WaterSurface>();

    SceneObject* water = e.create_object("WaterTrigger", &lake->transform());
    // The volume goes half a metre into the floor, so no gap is left above it. A lake 6 m deep
    // would give -0.8 down to -6.5: centre -3.65, height 5.7.
    const float top = kTriggerTop_m, bottom = floor - 0.5f;
    water->transform().set_position({cx, (top + bottom) / 2, cz});
    auto* volume = water->add<BoxCollider>();
    volume->size = {kLakeWidth_m, top - bottom, depth};
    volume->is_trigger = true;
    water->add<WaterCarTouch>();
}

}  // namespace pitlane::scenes::freedrive

// The game scene's obstacle groups and pick-ups, as templates the spawner pools: every group
// carries all the variants below and shows one at a time.
#include "minigame/vx_auto_rotate.h"
#include "minigame/vx_change_detector.h"
#include "minigame/vx_item_pick_up.h"
#include "minigame/vx_obstacle.h"
#include "minigame/vx_obstacle_collision.h"
#include "minigame/vx_obstacle_dynamic.h"
#include "minigame/vx_obstacle_root.h"
#include "minigame/vx_obstacles_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "scenes/minigame/game_parts.h"

namespace pitlane::scenes::minigame {
using pitlane::minigame::LevelSides;
using pitlane::minigame::vx_AutoRotate;
using pitlane::minigame::vx_ChangeDetector;
using pitlane::minigame::vx_DynamicInfo;
using pitlane::minigame::vx_ItemPickUp;
using pitlane::minigame::vx_Obstacle;
using pitlane::minigame::vx_ObstacleCollision;
using pitlane::minigame::vx_ObstacleDynamic;
using pitlane::minigame::vx_ObstacleRoot;
using pitlane::minigame::vx_ObstaclesManager;

namespace {

// The bars' centres, the slider's target and the table below all use this, so a new thickness
// keeps them against the walls.
constexpr float kBar = 1.8f;  // thickness of a bar across a face
constexpr float kSpan = 2 * kHalfWidth;

// One solid, deadly box of a variant.
struct PartDef {
    const char* name;
    // Relative to the variant's origin, in the corridor's cross-section for x and y and along its
    // length for z.
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
};

// One variant of a group: its parts and its choice rules.
struct VariantDef {
    const char* name;
    // Other entries name this id in follow_ups and rejects, and add_motion picks the movement by
    // it, so a renumbered variant has to be changed in all three places.
    int id = 0;
    std::vector<PartDef> parts;
    float extra_space_time = 0;  // tenths of a second
    std::vector<int> follow_ups = {};
    std::vector<int> rejects = {};
};

// The table is built at the first call and shared by every group after that. Ids run from 0 in the
// order of the entries, so an id is also the variant's place in AllObstacles. Variants 4 and 5
// reject each other, and the rule is written in both entries.
const std::vector<VariantDef>& variants() {
    // Centre of a bar lying against a wall: half its thickness in from the wall, so its outer face
    // is exactly at kHalfWidth.
    const float edge = kHalfWidth - kBar / 2;
    static const std::vector<VariantDef> list = {
        {.name = "FloorBar",
         .id = 0,
         .parts = {{"Bar", {0, -edge, 0}, {kSpan, kBar, 1}}},
         .follow_ups = {1}},
        {.name = "CeilingBar", .id = 1, .parts = {{"Bar", {0, edge, 0}, {kSpan, kBar, 1}}}},
        {.name = "LeftWall",
         .id = 2,
         .parts = {{"Bar", {-edge, 0, 0}, {kBar, kSpan, 1}}},
         .follow_ups = {3}},
        {.name = "RightWall", .id = 3, .parts = {{"Bar", {edge, 0, 0}, {kBar, kSpan, 1}}}},
        {.name = "FloorAndCeiling",
         .id = 4,
         .parts = {{"Low", {0, -edge, 0}, {kSpan, kBar, 1}},
                   {"High", {0, edge, 0}, {kSpan, kBar, 1}}},
         .extra_space_time = 3,
         .rejects = {5}},
        {.name = "BothWalls",
         .id = 5,
         .parts = {{"Left", {-edge, 0, 0}, {kBar, kSpan, 1}},
                   {"Right", {edge, 0, 0}, {kBar, kSpan, 1}}},
         .extra_space_time = 3,
         .rejects = {4}},
        {.name = "Slider",
         .id = 6,
         .parts = {{"Block", {-2, -edge, 0}, {4, kBar, 1}}},
         .extra_space_time = 4},
        {.name = "Spinner",
         .id = 7,
         .parts = {{"Blade", {0, 0, 0}, {2 * kPlane, 0.8f, 0.8f}}},
         .extra_space_time = 6},
        {.name = "Lift",
         .id = 8,
         .parts = {{"Bar", {0, -edge, 4}, {kSpan, kBar, 1}}},
         .extra_space_time = 4},
    };
    return list;
}

// Makes one box as a child of the variant. The scale gives the box its size, for the mesh and the
// collider alike, so the collider needs no size of its own. As a trigger it reports a touch
// without pushing the runner back.
SceneObject* part(Engine& e, SceneObject* variant, const PartDef& def, const Materials& m) {
    SceneObject* o = e.create_object(def.name, &variant->transform());
    o->set_layer(kObstacleLayer);
    o->transform().set_local_position(def.center);
    o->transform().set_local_scale(def.size);
    auto* r = o->add<MeshRenderer>();
    r->mesh = Mesh::primitive(PrimitiveKind::Box);
    r->set_shared_material(m.obstacle);
    o->add<BoxCollider>()->is_trigger = true;
    o->add<vx_ObstacleCollision>();
    return o;
}

// Motion of the variants that move: the slider runs across the floor, the spinner turns, the
// lift's gate sends a floor runner to the ceiling over the bar behind it.
void add_motion(Engine& e, SceneObject* variant, const VariantDef& def, const Materials& m) {
    // The ids are those of the table; any other variant stands still. The moving piece is found as
    // child 0, so the parts must have been created before this runs and the one that moves must
    // come first.
    if (def.id == 6) {
        vx_DynamicInfo info;
        info.PartXform = variant->transform().child(0);
        info.Position.Enable = true;
        // Only x differs from the block's start. The block is 4 wide, so it goes from covering -4
        // to 0 to covering 0 to 4, and y repeats the table's floor height to keep it on the
        // ground.
        info.Position.To = {2, -(kHalfWidth - kBar / 2), 0};
        info.Position.Lerp = 4;
        info.Position.Delay = 0.25f;
        variant->add<vx_ObstacleDynamic>()->Objects.push_back(info);
    } else if (def.id == 7) {
        // The blade is centred on the variant's origin, so it turns on the spot with its ends
        // kPlane from the middle.
        vx_DynamicInfo info;
        info.PartXform = variant->transform().child(0);
        info.Rotation.Enable = true;
        info.Rotation.AutoRotate = true;
        info.Rotation.To = {0, 0, 1};
        info.Rotation.Lerp = 1.2f;
        variant->add<vx_ObstacleDynamic>()->Objects.push_back(info);
    } else if (def.id == 8) {
        // The gate stands at z 0 and the table puts the bar at z 4, which leaves the runner 4
        // units to leave the floor. It carries a vx_ChangeDetector where the parts carry a
        // vx_ObstacleCollision.
        SceneObject* gate = e.create_object("Gate", &variant->transform());
        gate->transform().set_local_position({0, -kPlane, 0});
        auto* box = gate->add<BoxCollider>();
        box->is_trigger = true;
        box->size = {kSpan, 1.2f, 0.6f};
        gate->add<vx_ChangeDetector>()->Side = LevelSides::Up;
        // Only a visible strip along the bottom of the gate, with no collider. It hangs on the
        // gate, so it moves with it, and shares the pick-ups' material.
        SceneObject* glow = e.create_object("Glow", &gate->transform());
        glow->transform().set_local_scale({kSpan, 0.05f, 0.6f});
        glow->transform().set_local_position({0, -kBlock / 2, 0});
        auto* r = glow->add<MeshRenderer>();
        r->mesh = Mesh::primitive(PrimitiveKind::Box);
        r->set_shared_material(m.item);
    }
}

// Fills an empty root with all variants, each one a child with its own parts, motion and rules,
// and lists them in the vx_ObstacleRoot. The pick-up burst is a child too, so every group has its
// own.
void build_group(Engine& e, SceneObject& root, const Materials& m) {
    auto* group = root.add<vx_ObstacleRoot>();
    group->HorizontalLimit = {-kPlane, kPlane};
    group->VerticalLimit = {-kPlane, kPlane};
    // The name of a template, which must match the one registered in build_obstacles.
    group->explosion = "Explosion";
    for (const VariantDef& def : variants()) {
        SceneObject* v = e.create_object(def.name, &root.transform());
        for (const PartDef& p : def.parts) part(e, v, p, m);
        // Must follow the parts, because the motion takes its target from the variant's children.
        add_motion(e, v, def, m);
        auto* o = v->add<vx_Obstacle>();
        o->ID = def.id;
        o->ExtraSpaceTime = def.extra_space_time;
        // The flags come from the lists, so a rule is switched on just by filling its list:
        // FloorBar gets a sequence of {1}, BothWalls rejects {4}, and RightWall has neither.
        o->UseSecuence = !def.follow_ups.empty();
        o->Secuence = def.follow_ups;
        o->ApplyRejects = !def.rejects.empty();
        o->Rejects = def.rejects;
        group->AllObstacles.emplace_back(o);
    }
    SceneObject* fx = e.create_object("PickupEffect", &root.transform());
    auto* burst = fx->add<ParticleSystem>();
    burst->looping = false;
    burst->duration = 0.5f;
    // No steady stream: the 40 particles come in a single burst.
    burst->emission_rate = 0;
    burst->burst_count = 40;
    burst->start_lifetime = 0.6f;
    burst->start_speed = 6;
    burst->start_size = 0.3f;
    burst->shape = ParticleShape::Sphere;
    burst->shape_radius = 0.3f;
    burst->start_color = {1, 0.9f, 0.3f, 1};
    // In world space the sparks stay where they burst while the group they hang on moves away.
    burst->simulation_space = SimulationSpace::World;
    burst->material = m.spark;
    group->PickupEffect = fx;
}

void build_pick_up(Engine&, SceneObject& root, const Materials& m) {
    root.set_layer(kObstacleLayer);
    root.transform().set_local_scale({0.6f, 0.6f, 0.6f});
    auto* r = root.add<MeshRenderer>();
    r->mesh = Mesh::primitive(PrimitiveKind::Box);
    r->set_shared_material(m.item);
    auto* box = root.add<BoxCollider>();
    box->is_trigger = true;
    // The size is scaled by the root's 0.6, so the trigger is 1.2 wide round a cube of 0.6, and a
    // near miss still picks the item up.
    box->size = {2, 2, 2};
    root.add<vx_ItemPickUp>();
    root.add<vx_AutoRotate>()->Speed = 180;
}

// One burst like the pick-up's, with three times the particles, larger and faster. Both use the
// spark material, so the start colour is what sets them apart.
void build_explosion(Engine&, SceneObject& root, const Materials& m) {
    auto* p = root.add<ParticleSystem>();
    p->looping = false;
    p->duration = 1;
    p->emission_rate = 0;
    p->burst_count = 120;
    p->start_lifetime = 1.2f;
    p->start_speed = 9;
    p->start_size = 0.5f;
    p->shape = ParticleShape::Sphere;
    p->shape_radius = 0.4f;
    p->start_color = {1, 0.4f, 0.6f, 1};
    p->simulation_space = SimulationSpace::World;
    p->material = m.spark;
}

}  // namespace

void build_obstacles(Engine& e, GameParts& parts) {
    // The templates run after this function has returned, so each takes its own copy of the
    // materials. The engine is held by reference and must outlive them.
    const Materials m = parts.mats;
    e.register_template("ObstacleGroup", [&e, m](SceneObject& root) { build_group(e, root, m); });
    e.register_template("PickUp", [&e, m](SceneObject& root) { build_pick_up(e, root, m); });
    e.register_template("Explosion", [&e, m](SceneObject& root) { build_explosion(e, root, m); });

    SceneObject* spawn = e.create_object("SpawnObtacles");
    // New groups start out at this distance down the corridor, so kSpawnZ decides how early the
    // player can see them.
    spawn->transform().set_position({0, 0, kSpawnZ});
    SceneObject* items = e.create_object("Items");
    e.create_object("ObstaclesManager")
        ->add_configured<vx_ObstaclesManager>([&](vx_ObstaclesManager& om) {
            // These names are looked up among the templates registered above, so a renamed
            // template has to be renamed here as well.
            om.ObstaclePrefabs = {"ObstacleGroup"};
            om.ItemPrefab = "PickUp";
            om.SpawnObtacles = &spawn->transform();
            om.ItemParent = &items->transform();
        });
}

}  // namespace pitlane::scenes::minigame

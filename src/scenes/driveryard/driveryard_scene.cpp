/*
 * Sets up a walled yard with a jointed figure made of boxes and a sphere, whose animation is
 * written as functions. The light and camera come first, then the floor, then the figure, whose
 * controller needs the floor. The figure's animator holds states that turn the body or the right
 * arm as they play, and moves between them on parameters such as Idling, Pain, Use and Death. The
 * HUD canvas, the hidden pause menu and the surface textures follow.
 */
#include "scenes/driveryard/driveryard_scene.h"

#include <cmath>
#include <string>

#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "scenes/kit/outdoor.h"
#include "scenes/kit/pause_menu.h"
#include "scenes/kit/surfaces.h"
#include "scenes/kit/widgets.h"
#include "state/names.h"
#include "vehicles/character_driver_controller.h"

namespace pitlane::scenes {
using pitlane::vehicles::CharacterDriverController;

namespace {

constexpr float kYard = 30;  // metres a side
constexpr float kWalkSpeed_mps = 1.6f;

// pos is relative to the parent. The material takes the object's name, and solid decides whether a
// collider is added.
SceneObject* block(Engine& e, const char* name, Transform* parent, Vec3 pos, Vec3 size, Color color,
                   bool solid) {
    SceneObject* o = e.create_object(name, parent);
    o->transform().set_local_position(pos);
    o->transform().set_local_scale(size);
    auto* r = o->add<MeshRenderer>();
    r->mesh = Mesh::primitive(PrimitiveKind::Box);
    auto m = Material::create("Standard", std::string(name));
    m->set_color(color);
    r->set_shared_material(m);
    if (solid) o->add<BoxCollider>();
    return o;
}

// The floor the figure walks on (its collider is what a click is tested against) and a low
// wall round it.
SceneObject* build_yard(Engine& e) {
    // One metre thick and centred at y = -0.5, so its top is at 0, where the figure stands.
    SceneObject* floor = block(e, "YardFloor", nullptr, {0, -0.5f, 0}, {kYard, 1, kYard},
                               {0.42f, 0.44f, 0.4f, 1}, true);
    const float h = kYard / 2;
    const Vec3 walls[][2] = {{{0, 0.4f, h}, {kYard, 0.8f, 0.4f}},
                             {{0, 0.4f, -h}, {kYard, 0.8f, 0.4f}},
                             {{h, 0.4f, 0}, {0.4f, 0.8f, kYard}},
                             {{-h, 0.4f, 0}, {0.4f, 0.8f, kYard}}};
    for (const auto& w : walls) {
        block(e, "YardWall", nullptr, w[0], w[1], {0.6f, 0.55f, 0.5f, 1}, true);
    }
    // Cones to walk round and aim at.
    for (int i = 0; i < 6; ++i) {
        // 1.047 radians is about 60 degrees, so the six cones make an even ring of radius 8; the
        // second is at about x = 4, z = 6.93.
        const float a = static_cast<float>(i) * 1.047f;
        block(e, "Cone", nullptr, {8 * std::cos(a), 0.35f, 8 * std::sin(a)}, {0.5f, 0.7f, 0.5f},
              {0.95f, 0.45f, 0.1f, 1}, false);
    }
    return floor;
}

// What the figure's states do to its body: the strike swings the right arm, pain rocks the
// body back, each death lays it down its own way (forwards, backwards, to the side).
void body_states(Animator& a, const Ref<SceneObject>& body, const Ref<SceneObject>& arm) {
    // Lets Walk's root_velocity carry the figure. The samples turn just the body and arm beneath
    // it, so posing does not disturb travelling.
    a.apply_root_motion = true;
    // The samples are called after this function has returned, so they hold copies of the Refs and
    // test them on each call; a body that has gone is skipped.
    const auto pose = [body](Vec3 euler_deg) {
        if (SceneObject* b = body.get()) b->transform().set_local_euler_angles(euler_deg);
    };
    a.add_state({.name = "Idle", .length = 2, .loop = true, .sample = [pose](Animator&, float) {
                     pose({0, 0, 0});
                 }});
    // 6.283 is a full turn, so the 4 degree sway ends where it began and the loop has no jump.
    a.add_state({.name = "Walk",
                 .length = 1,
                 .loop = true,
                 .root_velocity = {0, 0, kWalkSpeed_mps},
                 .sample = [pose](Animator&, float u) {
                     pose({4 * std::sin(u * 6.283f), 0, 0});
                 }});
    a.add_state({.name = "Pain", .length = 0.6f, .sample = [pose](Animator&, float u) {
                     pose({-25 * std::sin(u * 3.1416f), 0, 0});
                 }});
    // Half a sine: the arm swings to -120 degrees at u = 0.5 and back to 0 at the end. The return
    // matters because Idle resets the body and not the arm.
    a.add_state(
        {.name = "Use", .length = 0.5f, .sample = [arm](Animator&, float u) {
             if (SceneObject* r = arm.get())
                 r->transform().set_local_euler_angles({-120 * std::sin(u * 3.1416f), 0, 0});
         }});
    const Vec3 falls[] = {{85, 0, 0}, {-85, 0, 0}, {0, 0, 85}};
    // Death1 is at 42.5 degrees when u = 0.5. Capping u at 1 holds the body at its full angle, and
    // no transition leads out of a death.
    for (int i = 0; i < 3; ++i) {
        const Vec3 fall = falls[i];
        a.add_state(
            {.name = "Death" + std::to_string(i + 1),
             .length = 0.8f,
             .sample = [pose, fall](Animator&, float u) { pose(fall * std::min(u, 1.0f)); }});
    }
    a.add_state({.name = "NonCombat", .length = 1.5f, .sample = [arm](Animator&, float u) {
                     if (SceneObject* r = arm.get())
                         r->transform().set_local_euler_angles({0, 0, 70 * std::sin(u * 3.1416f)});
                 }});
    using C = AnimatorCondition;
    a.add_parameter("Pain", AnimatorParameterType::Trigger);
    a.add_parameter("Use", AnimatorParameterType::Trigger);
    a.add_parameter("Death", AnimatorParameterType::Int);
    a.add_parameter("NonCombat", AnimatorParameterType::Bool);
    a.add_parameter("WeaponState", AnimatorParameterType::Int);
    a.add_transition(
        {.from = "Idle", .to = "Walk", .conditions = {C{"Idling", ConditionMode::IfNot}}});
    a.add_transition(
        {.from = "Walk", .to = "Idle", .conditions = {C{"Idling", ConditionMode::If}}});
    // Death is matched by number: 2 leads to Death2, and 0 matches none. These reactions start
    // from Idle or Walk, so one asked for during Pain, Use or NonCombat cannot start until the
    // figure is back in Idle.
    for (const char* from : {"Idle", "Walk"}) {
        for (int i = 1; i <= 3; ++i) {
            a.add_transition(
                {.from = from,
                 .to = "Death" + std::to_string(i),
                 .conditions = {C{"Death", ConditionMode::Equals, static_cast<float>(i)}}});
        }
        a.add_transition({.from = from, .to = "Pain", .conditions = {C{"Pain"}}});
        a.add_transition({.from = from, .to = "Use", .conditions = {C{"Use"}}});
        a.add_transition({.from = from, .to = "NonCombat", .conditions = {C{"NonCombat"}}});
    }
    // No condition is given: the exit time alone brings the figure back, once the state has played
    // out.
    for (const char* back : {"Pain", "Use"}) {
        a.add_transition({.from = back, .to = "Idle", .has_exit_time = true});
    }
    // The wave is played once; the flag is the controller's to raise again.
    a.add_transition({.from = "NonCombat", .to = "Idle", .has_exit_time = true});
    // Set from the start, since Idle goes to Walk when Idling is false.
    a.set_bool("Idling", true);
}

CharacterDriverController* build_figure(Engine& e, SceneObject* floor) {
    SceneObject* fig = e.create_object(std::string(names::kYardFigure));
    fig->transform().set_position({0, 0, -4});
    // A separate node with its origin at the feet: tilting it tips the figure about the ground and
    // leaves fig's own position and heading alone.
    SceneObject* body = e.create_object("Body", &fig->transform());
    block(e, "Legs", &body->transform(), {0, 0.45f, 0}, {0.45f, 0.9f, 0.3f},
          {0.2f, 0.22f, 0.35f, 1}, false);
    block(e, "Torso", &body->transform(), {0, 1.2f, 0}, {0.55f, 0.65f, 0.32f},
          {0.85f, 0.3f, 0.2f, 1}, false);
    block(e, "HandLeft", &body->transform(), {-0.36f, 1.0f, 0.05f}, {0.12f, 0.5f, 0.12f},
          {0.85f, 0.3f, 0.2f, 1}, false);
    // The right arm turns at the shoulder.
    SceneObject* shoulder = e.create_object("ShoulderRight", &body->transform());
    // The arm's centre hangs 0.45 below this pivot, at height 1.0, level with the left hand.
    shoulder->transform().set_local_position({0.36f, 1.45f, 0.05f});
    block(e, "HandRight", &shoulder->transform(), {0, -0.45f, 0}, {0.12f, 0.5f, 0.12f},
          {0.85f, 0.3f, 0.2f, 1}, false);
    SceneObject* head = e.create_object("Head", &body->transform());
    head->transform().set_local_position({0, 1.7f, 0});
    head->transform().set_local_scale({0.32f, 0.32f, 0.32f});
    auto* r = head->add<MeshRenderer>();
    r->mesh = Mesh::primitive(PrimitiveKind::Sphere);
    auto skin = Material::create("Standard", "FigureSkin");
    skin->set_color({0.93f, 0.76f, 0.62f, 1});
    r->set_shared_material(skin);
    fig->add_configured<Animator>(
        [&](Animator& a) { body_states(a, Ref<SceneObject>(body), Ref<SceneObject>(shoulder)); });
    return fig->add_configured<CharacterDriverController>(
        [&](CharacterDriverController& c) { c.floorPlane = floor; });
}

}  // namespace

void build_driveryard(Engine& e) {
    // The time scale is set on the engine, not on a scene object, so a value left from before
    // would otherwise stay in force.
    e.set_time_scale(1);
    kit::outdoor_light(e, {.fog_start_m = 200, .fog_end_m = 900});
    SceneObject* cam = e.create_object("Main Camera");
    cam->set_tag("MainCamera");
    // Over the south wall, the figure's start and most of the yard in view.
    cam->transform().set_position({0, 9, -13});
    // From 9 m up, looking down 35 degrees meets the ground 9 / tan 35 = 12.9 m ahead, near z = 0,
    // the middle of the yard.
    cam->transform().set_euler_angles({35, 0, 0});
    cam->add<Camera>()->clear_flags = CameraClearFlags::Skybox;
    SceneObject* floor = build_yard(e);
    build_figure(e, floor);
    kit::canvas(e, {.name = "HUD"});
    const kit::PauseMenu pause = kit::pause_menu(e, {.title = "DRIVER YARD"});
    pause.panel->set_active(false);
    kit::texture_surfaces(e);
}

}  // namespace pitlane::scenes

// The two figures: the driver, who walks where the player clicks and gets into the cars, and
// the third-person walker in the town square with its projected shadow. Both are boxes and a
// ball; their animators carry the states the code relies on, the driver's walk moving it by
// root motion.
#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "scenes/content/openworld_map.h"
#include "scenes/openworld/openworld_parts.h"
#include "state/names.h"
#include "vehicles/driver_states.h"
#include "vehicles/mobile_fast_shadow.h"
#include "vehicles/physics_character_controller.h"
#include "vehicles/seated_pose.h"
#include "vehicles/shadow_shader_replacement.h"
#include "vehicles/third_person_character.h"
#include "vehicles/third_person_user_control.h"

namespace pitlane::scenes::openworld {
using pitlane::vehicles::build_driver_states;
using pitlane::vehicles::MobileFastShadow;
using pitlane::vehicles::PhysicsCharacterController;
using pitlane::vehicles::SeatedPose;
using pitlane::vehicles::ShadowShaderReplacement;
using pitlane::vehicles::ThirdPersonCharacter;
using pitlane::vehicles::ThirdPersonUserControl;

namespace {

// The parts, legs first.
std::vector<SceneObject*> build_body(Engine& e, SceneObject* fig, Color shirt) {
    // Offsets are from the figure's feet, so the legs, centred at 0.45 and 0.9 tall, run from 0 to
    // 0.9. None of the parts is solid: the driver's CharacterMover or the walker's capsule stands
    // for the whole body, and colliders on the parts would get in its way.
    const BoxDef parts[] = {
        {.name = "Legs",
         .pos = {0, 0.45f, 0},
         .size = {0.45f, 0.9f, 0.3f},
         .color = {0.2f, 0.22f, 0.35f, 1},
         .solid = false},
        {.name = "Torso",
         .pos = {0, 1.2f, 0},
         .size = {0.55f, 0.65f, 0.32f},
         .color = shirt,
         .solid = false},
        {.name = "HandLeft",
         .pos = {-0.36f, 1.0f, 0.05f},
         .size = {0.12f, 0.5f, 0.12f},
         .color = shirt,
         .solid = false},
        {.name = "HandRight",
         .pos = {0.36f, 1.0f, 0.05f},
         .size = {0.12f, 0.5f, 0.12f},
         .color = shirt,
         .solid = false},
    };
    // The order is part of the result: build_driver takes front() as the legs, so they must stay
    // first in the table, and the head is appended after the boxes.
    std::vector<SceneObject*> made;
    for (const BoxDef& p : parts) {
        made.push_back(box(e, fig, p));
        // Each part takes the figure's layer as it is now, so the caller must set that layer
        // before calling. The walker's shadow picks its casters by layer, and a part left on
        // another one would be missing from it.
        made.back()->set_layer(fig->layer());
    }
    SceneObject* head = e.create_object("Head", &fig->transform());
    head->set_layer(fig->layer());
    head->transform().set_local_position({0, 1.7f, 0});
    head->transform().set_local_scale({0.32f, 0.32f, 0.32f});
    auto* r = head->add<MeshRenderer>();
    r->mesh = Mesh::primitive(PrimitiveKind::Sphere);
    auto skin = Material::create("Standard", "FigureSkin");
    skin->set_color({0.93f, 0.76f, 0.62f, 1});
    r->set_shared_material(skin);
    made.push_back(head);
    return made;
}

// Puts the driver together from the outside in: object and layer, place, mover, animator, body,
// seated pose, and the controller last, when the components beside it are there. The returned
// controller is the handle that the cameras and the HUD work with.
PhysicsCharacterController* build_driver(Engine& e, SceneObject* world) {
    SceneObject* fig = e.create_object(std::string(names::kDriverFigure), &world->transform());
    fig->set_layer(kFigureLayer);
    fig->transform().set_position(openworld_figure_start());
    fig->transform().set_euler_angles({0, openworld_figure_yaw(), 0});
    // The centre at half the height puts the bottom of the mover at the figure's origin: 0.9 - 1.8
    // / 2 = 0, level with the soles of the legs box.
    fig->add_configured<CharacterMover>([](CharacterMover& m) {
        m.height = 1.8f;
        m.radius = 0.35f;
        m.center = {0, 0.9f, 0};
    });
    fig->add_configured<Animator>([](Animator& a) { build_driver_states(a); });
    const std::vector<SceneObject*> parts = build_body(e, fig, {0.85f, 0.3f, 0.2f, 1});
    // The lambda reads the local parts by reference, so it has to run inside this call and must
    // not be kept for later.
    fig->add_configured<SeatedPose>([&](SeatedPose& p) {
        p.legs = parts.front();
        // The legs go into this list too, so lifted holds all five parts: legs, torso, both hands
        // and head.
        for (SceneObject* part : parts) p.lifted.push_back(part);
    });
    return fig->add<PhysicsCharacterController>();
}

// One number, "Forward", drives both states: 0.3 takes Idle to Walk and 0.05 takes it back. The
// two thresholds must match, since a gap or an overlap between them would leave the walker stuck
// or flickering between states.
void walker_states(Animator& a) {
    a.add_state({.name = "Idle", .length = 2, .loop = true});
    a.add_state({.name = "Walk", .length = 1, .loop = true});
    using C = AnimatorCondition;
    a.add_transition(
        {.from = "Idle", .to = "Walk", .conditions = {C{"Forward", ConditionMode::Greater, 0.1f}}});
    a.add_transition(
        {.from = "Walk", .to = "Idle", .conditions = {C{"Forward", ConditionMode::Less, 0.1f}}});
}

// The orthographic shadow camera and its projector, following the walker.
void build_walker_shadow(Engine& e, SceneObject* world, SceneObject* walker) {
    // Made under the world and not under the walker, so it does not inherit the walker's turns; it
    // keeps up through FollowTarget instead.
    SceneObject* s = e.create_object("WalkerShadow", &world->transform());
    s->add<Camera>();
    s->add<Projector>();
    s->add_configured<ShadowShaderReplacement>(
        [](ShadowShaderReplacement& r) { r.replacementShader = "Unlit/Color"; });
    s->add_configured<MobileFastShadow>([&](MobileFastShadow& m) {
        m.FollowTarget = walker;
        // The same layer is both caster and ignored receiver, so the figure is drawn into the
        // shadow but the shadow does not fall back on the figure itself.
        m.LayerCaster = layer_bit(kFigureLayer);
        m.LayerIgnoreReceiver = layer_bit(kFigureLayer);
        m.Size = {256, 256};
        m.ProjectionSize = 3;
    });
}

ThirdPersonUserControl* build_walker(Engine& e, SceneObject* world) {
    SceneObject* w = e.create_object(std::string(names::kWalker), &world->transform());
    w->set_layer(kFigureLayer);
    // The ground tiles have their top at y = 0, so the feet start 5 cm above it and the capsule
    // does not begin inside the ground.
    w->transform().set_position({-8, 0.05f, -4});
    w->add_configured<Rigidbody>([](Rigidbody& r) { r.mass = 70; });
    w->add_configured<CapsuleCollider>([](CapsuleCollider& c) {
        c.radius = 0.35f;
        c.height = 1.8f;
        c.center = {0, 0.9f, 0};
    });
    w->add_configured<Animator>(walker_states);
    build_body(e, w, {0.2f, 0.5f, 0.85f, 1});
    w->add<ThirdPersonCharacter>();
    build_walker_shadow(e, world, w);
    return w->add<ThirdPersonUserControl>();
}

}  // namespace

// Braced initialisers run left to right, so the driver is created before the walker.
Figures build_figures(Engine& e, SceneObject* world) {
    return {.driver = build_driver(e, world), .walker = build_walker(e, world)};
}

}  // namespace pitlane::scenes::openworld

#include "scenes/content/car_driver.h"

#include "platform/car_physics/vehicle_def.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "state/names.h"
#include "vehicles/player_animation.h"

namespace pitlane::scenes {
using pitlane::vehicles::PlayerAnimation;

namespace {

constexpr float kWheelTilt = -25;     // degrees: the rim leans back towards the driver
constexpr float kFullLockTurn = 120;  // degrees of the rim at full steering

// Turns the rim by the animator's "Steer" (set from the car's steering by PlayerAnimation).
struct SteeringWheelTurn : Component {
    Ref<Animator> animator;
    std::string type_name() const override { return "SteeringWheelTurn"; }
    void on_late_frame() override {
        if (Animator* a = animator.get()) {
            transform().set_local_euler_angles(
                {kWheelTilt, 0, -a->get_float("Steer") * kFullLockTurn});
        }
    }
};

SceneObject* part(SceneObject& parent, const char* name, Vec3 pos, Vec3 size, PrimitiveKind kind,
                  Color c) {
    SceneObject* o = parent.engine().create_object(name, &parent.transform());
    o->transform().set_local_position(pos);
    o->transform().set_local_scale(size);
    auto* r = o->add<MeshRenderer>();
    r->mesh = Mesh::primitive(kind);
    auto m = Material::create("Standard", name);
    m->set_color(c);
    r->set_shared_material(std::move(m));
    return o;
}

// See-through glass, so that the driver shows.
void clear_glass(Transform& cabin) {
    Transform* glass = cabin.find("Glass");
    auto* r = glass ? glass->object().get<MeshRenderer>() : nullptr;
    if (!r) return;
    auto m = Material::create("Standard", "DriverGlass");
    m->set_color({0.55f, 0.7f, 0.85f, 0.28f});
    m->set_float("_Mode", 3);  // blended
    r->set_shared_material(std::move(m));
}

void seat_driver(SceneObject& root, const VehicleDef& def) {
    if (root.engine().active_scene_name() != names::kRaceScene) return;
    Transform* cabin = root.transform().find("Cabin");
    if (!cabin) return;
    clear_glass(*cabin);
    const Vec3 c = def.cabin_size_m;
    // The figure fills the cabin's height, on the left seat, a little behind its middle.
    const float h = c.y * 0.95f;
    const float floor = -c.y * 0.5f;
    const float x = -c.x * 0.22f;
    SceneObject* driver = root.engine().create_object("RaceDriver", cabin);
    driver->transform().set_local_position({x, floor, -c.z * 0.05f});
    const Color suit{0.9f, 0.85f, 0.15f, 1};
    part(*driver, "Torso", {0, h * 0.3f, 0}, {c.x * 0.26f, h * 0.6f, 0.24f}, PrimitiveKind::Box,
         suit);
    part(*driver, "Helmet", {0, h * 0.78f, 0.02f}, {h * 0.34f, h * 0.34f, h * 0.34f},
         PrimitiveKind::Sphere, {0.85f, 0.1f, 0.1f, 1});
    // The steering wheel in front of the chest: a pivot turned about its own axis, the rim and
    // the two hands on it.
    SceneObject* wheel = root.engine().create_object("SteeringWheel", &driver->transform());
    wheel->transform().set_local_position({0, h * 0.42f, c.z * 0.22f});
    wheel->transform().set_local_euler_angles({kWheelTilt, 0, 0});
    const float rim = std::min(0.18f, c.x * 0.12f);
    part(*wheel, "Rim", {0, 0, 0}, {rim * 2, 0.03f, rim * 2}, PrimitiveKind::Cylinder,
         {0.1f, 0.1f, 0.12f, 1})
        ->transform()
        .set_local_euler_angles({90, 0, 0});
    SceneObject* left = part(*wheel, "LeftHand", {-rim, 0, -0.03f}, {0.07f, 0.07f, 0.07f},
                             PrimitiveKind::Box, suit);
    SceneObject* right = part(*wheel, "RightHand", {rim, 0, -0.03f}, {0.07f, 0.07f, 0.07f},
                              PrimitiveKind::Box, suit);
    Animator* anim = driver->add_configured<Animator>([](Animator& a) {
        a.add_parameter("Steer", AnimatorParameterType::Float);
        a.add_state({.name = "Drive", .length = 1, .loop = true});
    });
    wheel->add_configured<SteeringWheelTurn>([&](SteeringWheelTurn& t) { t.animator = anim; });
    driver->add_configured<PlayerAnimation>([&](PlayerAnimation& p) {
        p.player = driver;
        p.leftHandObj = left;
        p.rightHandObj = right;
    });
}

}  // namespace

void register_car_driver(Engine& engine) {
    add_car_part(engine, "driver", seat_driver);
}

}  // namespace pitlane::scenes

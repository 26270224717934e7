// One parked arcade car: a heavy body on four raycast wheels with their own wheel models, the
// motor and the flight model, two doors the driver figure gets in by (the left one is the
// driver's), the paint switch and the flat shadow on the road.
#include <cmath>
#include <string>

#include "platform/car_physics/vehicle_def.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "scenes/content/car_models.h"
#include "scenes/content/openworld_map.h"
#include "scenes/openworld/openworld_parts.h"
#include "vehicles/aircraft.h"
#include "vehicles/car_colors.h"
#include "vehicles/car_model_control.h"
#include "vehicles/car_motor.h"
#include "vehicles/fake_car_shadow.h"
#include "vehicles/paraglider.h"
#include "vehicles/skidmarks.h"

namespace pitlane::scenes::openworld {
using pitlane::vehicles::Aircraft;
using pitlane::vehicles::CarColors;
using pitlane::vehicles::CarModelControl;
using pitlane::vehicles::CarMotor;
using pitlane::vehicles::DoorCurve;
using pitlane::vehicles::EntryPoint;
using pitlane::vehicles::FakeCarShadow;
using pitlane::vehicles::Paraglider;
using pitlane::vehicles::Skidmarks;
using pitlane::vehicles::Wheel;

namespace {

// The car's build. Heavy, so that the motor's large forces give an arcade pace: about
// 17 m/s² of push, and the launch push lifts it off at a little over 60 mph.
struct ArcadeCarBuild {
    float mass_kg = 12000;
    float drag = 0.1f;
    float angular_drag = 0.05f;
    Vec3 body_size{2.0f, 0.75f, 4.4f};
    Vec3 cabin_size{1.7f, 0.6f, 2.2f};
    float wheel_radius = 0.4f;
    float wheel_x = 0.88f;
    float wheel_z = 1.45f;
    float travel = 0.3f;
    float spring = 500000;
    float damper = 30000;
};
constexpr ArcadeCarBuild kBuild{};

struct WheelPlace {
    const char* name;
    float side;   // -1 left, +1 right
    float along;  // +1 front, -1 rear
};
constexpr WheelPlace kWheels[] = {
    {"WheelFL", -1, 1}, {"WheelFR", 1, 1}, {"WheelRL", -1, -1}, {"WheelRR", 1, -1}};

// Makes a new material on each call, unlike the shared ones of box(), so recolouring one car's
// paint leaves the others alone.
std::shared_ptr<Material> paint(Color c, const char* name) {
    auto m = Material::create("Standard", name);
    m->set_color(c);
    m->set_float("_Glossiness", 0.6f);
    return m;
}

// Each parked car wears one of the code-made catalogue bodies, picked by its name.
const CarModelRow& arcade_look(const std::string& name) {
    // Only rows not marked packaged qualify, and there must be at least one, as the modulo below
    // divides by their count.
    std::vector<const CarModelRow*> made;
    for (const CarModelRow& r : car_models()) {
        if (!r.packaged) made.push_back(&r);
    }
    size_t h = 0;
    // A running hash, so a name picks the same body on each run while the catalogue is unchanged:
    // "AB" gives 65 * 31 + 66 = 2081, which among 4 bodies is index 1. The cast keeps bytes above
    // 127 from turning negative.
    for (char ch : name) h = h * 31 + static_cast<unsigned char>(ch);
    return *made[h % made.size()];
}

void add_look(SceneObject* obj, PrimitiveKind kind, std::shared_ptr<Material> mat) {
    auto* r = obj->add<MeshRenderer>();
    r->mesh = Mesh::primitive(kind);
    r->set_shared_material(std::move(mat));
}

SceneObject* child(Engine& e, SceneObject* parent, const char* name, Vec3 local) {
    SceneObject* c = e.create_object(name, &parent->transform());
    c->transform().set_local_position(local);
    return c;
}

Wheel build_wheel(Engine& e, SceneObject* car, const WheelPlace& p,
                  const std::shared_ptr<Material>& tyre) {
    const ArcadeCarBuild& b = kBuild;
    // Half the travel above the hub's resting height: 0.4 + 0.15 = 0.55, so at mid-travel the hub
    // is 0.4 up and the tyre just meets the ground at the car's origin height.
    const Vec3 mount{p.side * b.wheel_x, b.wheel_radius + 0.5f * b.travel, p.along * b.wheel_z};
    SceneObject* w = child(e, car, p.name, mount);
    WheelCollider* wc = w->add_configured<WheelCollider>([&](WheelCollider& c) {
        c.radius = b.wheel_radius;
        c.suspension_distance = b.travel;
        c.suspension_spring.spring = b.spring;
        c.suspension_spring.damper = b.damper;
        // The sag is 12000 * 0.25 * 20.81 / 500000 = 0.125 m, or 0.416 of the travel. Setting the
        // spring's target that much short of the middle, at 0.084, lets this load bring the wheel
        // to mid-travel. A sag of more than half the travel gives a target of 0.
        const float sag = b.mass_kg * 0.25f * 20.81f / b.spring;
        c.suspension_spring.target_position = std::max(0.0f, 0.5f - sag / b.travel);
        c.mass = 40;
        // The mount lies inside the hull box, so without this mask the wheel's ray could take the
        // car itself, or a figure, for the ground.
        c.ground_layers = ~(layer_bit(kCarLayer) | layer_bit(kFigureLayer));
    });
    SceneObject* model =
        child(e, car, (std::string(p.name) + "_Model").c_str(), {mount.x, b.wheel_radius, mount.z});
    SceneObject* rim = child(e, model, "Tyre", {0, 0, 0});
    // Lays the cylinder's axis across the car. The turn sits on a child, so the model above it can
    // be steered and spun without upsetting it.
    rim->transform().set_local_euler_angles({0, 0, 90});
    rim->transform().set_local_scale({b.wheel_radius * 2, 0.14f, b.wheel_radius * 2});
    add_look(rim, PrimitiveKind::Cylinder, tyre);
    return Wheel{.collider = wc, .wheelModel = model, .drive = p.along<0, .steer = p.along> 0};
}

EntryPoint door(Engine& e, SceneObject* car, float side, const std::shared_ptr<Material>& skin) {
    const ArcadeCarBuild& b = kBuild;
    // The figure's spot is 0.7 m out from the side, turned to face the car and level with the
    // door's middle: 0.95 - 0.6 = 0.35.
    SceneObject* at = child(e, car, side < 0 ? "EntryLeft" : "EntryRight",
                            {side * (b.body_size.x * 0.5f + 0.7f), 0, 0.35f});
    at->transform().set_local_euler_angles({0, side < 0 ? 90.0f : -90.0f, 0});
    // The door hangs on its front edge and swings out.
    SceneObject* hinge = child(e, car, side < 0 ? "DoorLeft" : "DoorRight",
                               {side * (b.body_size.x * 0.5f + 0.03f), 0.8f, 0.95f});
    // Set back by half its 1.2 m length, so that turning the hinge pivots the panel on its front
    // edge. The scale stays on the panel and the hinge keeps a scale of 1.
    SceneObject* panel = child(e, hinge, "Panel", {0, 0, -0.6f});
    panel->transform().set_local_scale({0.06f, 0.6f, 1.2f});
    add_look(panel, PrimitiveKind::Box, skin);
    const float open = side < 0 ? -70.0f : 70.0f;
    // Pairs of time and angle: open by 0.3, held until 0.9, shut at 1.3. The curveDuration below
    // must match the last key.
    const DoorCurve swing{{{0, 0}, {0.3f, open}, {0.9f, open}, {1.3f, 0}}};
    return EntryPoint{.entryPoint = at,
                      .seatHeight = 0.3f,  // the cushion above the floor the figure sinks to
                      .driver = side < 0,
                      .leftSide = side < 0,
                      .hasDoor = true,
                      .doorModel = hinge,
                      .enterCurve = swing,
                      .exitCurve = swing,
                      .curveDuration = 1.3f};
}

// The extra part shown only near a ramp: a pair of yellow skid bars under the sills.
SceneObject* ramp_wheel(Engine& e, SceneObject* car) {
    SceneObject* bars = child(e, car, "RampWheel", {0, 0.25f, 0});
    for (float side : {-1.0f, 1.0f}) {
        SceneObject* bar = child(e, bars, "Bar", {side * 1.02f, 0, 0});
        bar->transform().set_local_scale({0.1f, 0.1f, 3.2f});
        add_look(bar, PrimitiveKind::Box, paint({1, 0.85f, 0.1f, 1}, "RampBar"));
    }
    return bars;
}

// Handed as it is to add_configured in build_arcade_car. The values go with kBuild's mass: 150000
// of engine power is 12.5 per kilogram at 12000 kg, so a new mass needs new values here.
void tune_flight(Aircraft& a) {
    // Scaled to the heavy body: lift carries it at about 45 m/s, the controls turn it in a
    // second or two.
    a.m_MaxEnginePower = 150000;
    a.m_Lift = 320;
    a.m_ThrottleChangeSpeed = 0.8f;
    a.m_RollEffect = 300;
    a.m_PitchEffect = 400;
    a.m_YawEffect = 150;
    a.m_BankedTurnEffect = 300;
    a.m_AerodynamicEffect = 0.02f;
}

void add_shadow(Engine& e, SceneObject* world, SceneObject* car, SceneObject* body) {
    // A child of the world rather than of the car, so it does not inherit the car's pitch and
    // roll. The car must already stand in its place, as the shadow starts from its position.
    SceneObject* shadow = e.create_object(car->name() + "Shadow", &world->transform());
    shadow->transform().set_position(car->transform().position() + Vec3(0, 0.03f, 0));
    shadow->transform().set_local_scale({2.4f, 4.9f, 1});
    auto mat = Material::create("Unlit/Transparent", "CarShadow");
    mat->set_color({0, 0, 0, 0.45f});
    mat->render_queue = 3000;
    add_look(shadow, PrimitiveKind::Quad, mat);
    // The quad stands in for a shadow and must not cast one too.
    shadow->get<MeshRenderer>()->shadow_casting = ShadowCasting::Off;
    car->add_configured<FakeCarShadow>([&](FakeCarShadow& s) {
        s.car = body;
        s.shadow = shadow;
        s.roadLayer = layer_bit(kGroundLayer);
        s.offset = 0.04f;
    });
}

// A paraglider folded on the roof; its animator's "Rise" (set by the Paraglider component from
// the car's speed) opens the canopy above the car.
void add_paraglider(Engine& e, SceneObject* car) {
    // The roof is at 0.45 + 0.75 + 0.6 = 1.8 m, so the folded wing, 0.15 m thick, lies 0.025 m
    // above it.
    SceneObject* canopy = child(e, car, "ParagliderCanopy", {0, 1.9f, -0.4f});
    SceneObject* wing = child(e, canopy, "Wing", {0, 0, 0});
    wing->transform().set_local_scale({1.2f, 0.15f, 0.8f});
    add_look(wing, PrimitiveKind::Box, paint({0.95f, 0.45f, 0.1f, 1}, "Canopy"));
    // The animator's states keep this handle beyond the end of this function, so pose looks the
    // wing up each time and does nothing if it is gone.
    Ref<SceneObject> w = wing;
    auto* anim = canopy->add_configured<Animator>([w](Animator& a) {
        const auto pose = [w](float open) {
            if (SceneObject* o = w.get()) {
                // Runs from folded at 0 to open at 1; halfway the wing is 2.25 m up, 0.75 m back,
                // 5.1 m wide and 1.65 m deep.
                o->transform().set_local_position({0, 4.5f * open, -1.5f * open});
                o->transform().set_local_scale({1.2f + 7.8f * open, 0.15f, 0.8f + 1.7f * open});
            }
        };
        a.add_state(
            {.name = "Folded", .length = 1, .loop = true, .sample = [pose](Animator&, float) {
                 pose(0);
             }});
        a.add_state({.name = "Rising", .length = 1.5f, .sample = [pose](Animator&, float t) {
                         pose(clamp01(t));
                     }});
        a.add_state({.name = "Open", .length = 1, .loop = true, .sample = [pose](Animator&, float) {
                         pose(1);
                     }});
        using C = AnimatorCondition;
        a.add_transition(
            {.from = "Folded", .to = "Rising", .conditions = {C{"Rise", ConditionMode::If}}});
        a.add_transition({.from = "Rising", .to = "Open", .has_exit_time = true});
        // Losing Rise folds the wing straight from either state; there is no closing clip.
        for (const char* from : {"Rising", "Open"}) {
            a.add_transition(
                {.from = from, .to = "Folded", .conditions = {C{"Rise", ConditionMode::IfNot}}});
        }
    });
    car->add_configured<Paraglider>([&](Paraglider& p) { p.paraglider = anim; });
}

}  // namespace

SceneObject* build_arcade_car(Engine& e, SceneObject* world, const ArcadeCarRow& row) {
    const ArcadeCarBuild& b = kBuild;
    // A root object: the chase camera finds the body on its target's root.
    SceneObject* car = e.create_object(row.name);
    car->set_layer(kCarLayer);
    car->transform().set_position(row.pos);
    car->transform().set_euler_angles({0, row.yaw_deg, 0});
    auto* rb = car->add_configured<Rigidbody>([&](Rigidbody& r) {
        r.mass = b.mass_kg;
        r.drag = b.drag;
        r.angular_drag = b.angular_drag;
        r.continuous = true;
    });
    auto* hull = car->add<BoxCollider>();
    // One box covers body and cabin: 1.35 m high and centred at 1.125, it spans 0.45 to 1.8 m and
    // leaves the ground to the wheels.
    hull->size = {b.body_size.x, b.body_size.y + b.cabin_size.y, b.body_size.z};
    hull->center = {0, 0.45f + hull->size.y * 0.5f, 0};

    const auto& paints = openworld_paints();
    std::vector<std::shared_ptr<Material>> choices;
    // Kept in the order of the paint list, since skinColorCurrentIndex below points into these
    // choices.
    for (size_t i = 0; i < paints.size(); ++i) choices.push_back(paint(paints[i], "Paint"));
    // The index wraps, so with 5 paints a row.paint of 7 wears number 2. The index given to
    // CarColors wraps too, and the two agree only while row.paint is not negative. Shell, roof and
    // door panels share this one material.
    auto skin = paint(paints[static_cast<size_t>(row.paint) % paints.size()], "Skin");
    auto face = paint({0.1f, 0.12f, 0.16f, 1}, "Face");  // each car its own
    SceneObject* body = child(e, car, "Body", {0, 0.45f + b.body_size.y * 0.5f, 0});
    SceneObject* cabin =
        child(e, car, "Cabin", {0, 0.45f + b.body_size.y + b.cabin_size.y * 0.5f, -0.3f});
    // The garage's bodies made by code, one of them per car, over this car's wheels.
    const CarModelRow& look = arcade_look(row.name);
    // The 0.45 and 0.3 repeat the offsets of hull, body and cabin above and must change along with
    // them, or the meshes no longer fit the wheels and the collider.
    const VehicleDef def{.template_name = "Arcade" + look.car,
                         .body_size_m = b.body_size,
                         .cabin_size_m = b.cabin_size,
                         .cabin_back_m = 0.3f,
                         .ground_clearance_m = 0.45f,
                         .wheelbase_m = b.wheel_z * 2,
                         .track_m = b.wheel_x * 2,
                         .wheel_radius_m = b.wheel_radius};
    auto* shell = body->add<MeshRenderer>();
    shell->mesh = body_mesh(look, def);
    shell->set_shared_material(skin);
    auto* glass = cabin->add<MeshRenderer>();
    glass->mesh = glasshouse_mesh(look, def, false);
    glass->set_shared_material(face);
    if (auto roof_mesh = glasshouse_mesh(look, def, true)) {
        auto* roof = child(e, cabin, "Roof", {0, 0, 0})->add<MeshRenderer>();
        roof->mesh = roof_mesh;
        roof->set_shared_material(skin);
    }

    auto tyre = paint({0.08f, 0.08f, 0.08f, 1}, "Tyre");
    std::vector<Wheel> wheels;
    for (const WheelPlace& p : kWheels) wheels.push_back(build_wheel(e, car, p, tyre));
    std::vector<EntryPoint> doors = {door(e, car, -1, skin), door(e, car, 1, skin)};

    // These lambdas capture locals by reference and move the lists out, so they rely on being run
    // once, before add_configured returns. The centre of mass at 0.35 m lies below the hull's
    // underside, which helps the car resist rolling over.
    car->add_configured<CarMotor>([&](CarMotor& m) {
        m.centerOfMass = {0, 0.35f, 0};
        m.wheels = std::move(wheels);
        m.body = rb;
        m.rampWheel = ramp_wheel(e, car);
    });
    car->add_configured<Aircraft>(tune_flight);
    car->add_configured<CarModelControl>([&](CarModelControl& c) {
        c.entryPoints = std::move(doors);
        c.collider = hull;
    });
    car->add_configured<CarColors>([&](CarColors& c) {
        c.skinPlate = body->get<MeshRenderer>();
        c.facePlate = cabin->get<MeshRenderer>();
        c.skinColors = std::move(choices);
        c.skinColorCurrentIndex = row.paint % static_cast<int>(paints.size());
    });
    add_shadow(e, world, car, body);
    if (row.paraglider) add_paraglider(e, car);
    return car;
}

// The renderer gets its material here but no mesh, and is on the object before Skidmarks is added.
// With no parent, the object does not move with a car.
SceneObject* build_skidmarks(Engine& e) {
    SceneObject* marks = e.create_object("Skidmarks");
    auto* r = marks->add<MeshRenderer>();
    auto mat = Material::create("Unlit/Transparent", "Skidmarks");
    mat->render_queue = 3000;
    r->set_shared_material(mat);
    marks->add<Skidmarks>();
    return marks;
}

}  // namespace pitlane::scenes::openworld

#include "platform/car_physics/vehicle_def.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace pitlane {

namespace {

struct WheelPlace {
    WheelPosition pos;
    const char* name;
    float side;   // -1 left, +1 right
    float along;  // +1 front axle, -1 rear axle
};

constexpr std::array<WheelPlace, 4> kWheels = {{
    {WheelPosition::FrontLeft, "Wheel_FL", -1, 1},
    {WheelPosition::FrontRight, "Wheel_FR", 1, 1},
    {WheelPosition::RearLeft, "Wheel_RL", -1, -1},
    {WheelPosition::RearRight, "Wheel_RR", 1, -1},
}};

SceneObject* child(SceneObject& parent, const char* name, const Vec3& local_pos) {
    SceneObject* obj = parent.engine().create_object(name, &parent.transform());
    obj->transform().set_local_position(local_pos);
    obj->set_layer(kVehicleLayer);
    return obj;
}

void add_box(SceneObject& obj, const Vec3& size) {
    obj.add_configured<BoxCollider>([&](BoxCollider& box) {
        box.size = size;
        box.friction = 0.3f;  // bodywork slides along walls and other cars
    });
}

WheelFrictionCurve tyre(WheelFrictionCurve curve, float grip) {
    curve.stiffness = grip;
    return curve;
}

// The car parts of one engine, in the order they were added.
struct CarParts : EngineService {
    explicit CarParts(Engine&) {}
    std::vector<std::pair<std::string, CarPart>> parts;
};

}  // namespace

void add_car_part(Engine& engine, const std::string& name, CarPart part) {
    auto& parts = engine.service<CarParts>().parts;
    for (auto& [n, p] : parts) {
        if (n == name) {
            p = std::move(part);
            return;
        }
    }
    parts.emplace_back(name, std::move(part));
}

void build_vehicle(SceneObject& root, const VehicleDef& def) {
    root.set_layer(kVehicleLayer);
    // Bodywork: the body box above the clearance, the cabin on top of it, a little back.
    const float body_mid = def.ground_clearance_m + def.body_size_m.y * 0.5f;
    SceneObject* body = child(root, "Body", {0, body_mid, 0});
    add_box(*body, def.body_size_m);
    const float cabin_mid = def.ground_clearance_m + def.body_size_m.y + def.cabin_size_m.y * 0.5f;
    SceneObject* cabin = child(root, "Cabin", {0, cabin_mid, -def.cabin_back_m});
    add_box(*cabin, def.cabin_size_m);

    root.add_configured<Rigidbody>([&](Rigidbody& rb) {
        rb.mass = def.mass_kg;
        rb.drag = 0;  // the controller does the air drag
        rb.angular_drag = 0.1f;
        rb.continuous = true;
        rb.set_center_of_mass({0, def.centre_of_mass_height_m, 0});
    });

    VehicleController* car = root.add_configured<VehicleController>([&](VehicleController& c) {
        c.max_speed_kmh = def.max_speed_kmh;
        c.max_engine_torque = def.max_engine_torque;
        c.brake_torque = def.brake_torque;
        c.gear_ratios = def.gear_ratios;
        c.final_drive = def.final_drive;
        c.max_rpm = def.max_rpm;
        c.drive = def.drive;
        c.drag_coefficient = def.drag_coefficient;
        c.downforce_coefficient = def.downforce_coefficient;
        c.max_steer_angle_deg = def.max_steer_angle_deg;
        c.high_speed_steer_angle_deg = def.high_speed_steer_angle_deg;
        c.anti_roll = def.anti_roll;
        c.fuel_tank_capacity = def.fuel_tank_capacity;
        c.fuel_tank = def.fuel_tank_capacity;
    });

    // Wheels: the suspension top sits half the travel above a wheel standing on the ground at
    // the root's origin, and the spring's rest point is set so that the car's own weight
    // compresses it to that half: the car stands level on its wheels where it is placed.
    for (const WheelPlace& place : kWheels) {
        const bool front = place.along > 0;
        const float travel =
            front ? def.wheels.front_suspension_distance_m : def.wheels.rear_suspension_distance_m;
        const Vec3 mount{place.side * def.track_m * 0.5f, def.wheel_radius_m + 0.5f * travel,
                         place.along * def.wheelbase_m * 0.5f};
        SceneObject* w = child(root, place.name, mount);
        WheelCollider* wc = w->add_configured<WheelCollider>([&](WheelCollider& c) {
            c.radius = def.wheel_radius_m;
            c.mass = def.wheel_mass_kg;
            c.suspension_distance = travel;
            c.ground_layers = kWheelGroundLayers;
            c.suspension_spring.spring = front ? def.wheels.front_spring : def.wheels.rear_spring;
            c.suspension_spring.damper = front ? def.wheels.front_damper : def.wheels.rear_damper;
            const float sag = def.mass_kg * 0.25f * 9.81f / c.suspension_spring.spring;
            c.suspension_spring.target_position = std::clamp(0.5f - sag / travel, 0.0f, 0.5f);
            c.forward_friction = tyre(c.forward_friction, def.grip);
            c.sideways_friction = tyre(c.sideways_friction, def.grip);
        });
        SceneObject* model = child(root, (std::string(place.name) + "_Model").c_str(),
                                   {mount.x, def.wheel_radius_m, mount.z});
        car->set_wheel(place.pos, wc, model);
    }
    // Offsets and cambers of the factory tuning go on through the same operations the garage
    // uses, so the template's values read back exactly as they were given.
    wheel_tuning::apply(car, def.wheels);
    car->capture_factory_values();
    for (const auto& [name, part] : root.engine().service<CarParts>().parts) {
        if (part) part(root, def);
    }
}

void register_vehicles(Engine& engine, std::vector<VehicleDef> cars) {
    for (size_t i = 0; i < cars.size(); ++i) cars[i].catalogue_index = static_cast<int>(i);
    // Shared by the templates, so that each factory reads its car for as long as any lives.
    const auto defs = std::make_shared<const std::vector<VehicleDef>>(std::move(cars));
    auto list = std::make_shared<VehicleList>();
    for (size_t i = 0; i < defs->size(); ++i) {
        const VehicleDef& def = (*defs)[i];
        engine.register_template(def.template_name,
                                 [defs, i](SceneObject& root) { build_vehicle(root, (*defs)[i]); });
        list->vehicles.push_back({def.template_name, def.wheels});
    }
    engine.set_asset(VehicleList::kAsset, list);
}

}  // namespace pitlane

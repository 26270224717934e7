// The one car definition: a car is a VehicleDef (a definition struct with defaults) run through
// build_vehicle(). A car is a root object with the Rigidbody and the VehicleController, a
// "Body" box and a "Cabin" box (its colliders), and four wheels "Wheel_FL", "Wheel_FR",
// "Wheel_RL", "Wheel_RR" (WheelColliders) with their visible models "Wheel_FL_Model" ... beside
// them. The root's origin is on the ground between the wheels, so a car placed at a point on the
// road stands on it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/wheel_tuning.h"
#include "platform/engine/core/math.h"

namespace pitlane {

class Engine;
class SceneObject;

struct VehicleDef {
    int catalogue_index = 0;    // position in the vehicle list: the car id of its item holders
    std::string template_name;  // engine template; its copies are "<name>(Clone)"
    Color paint{0.8f, 0.1f, 0.1f, 1};  // factory paint

    // Size and mass.
    float mass_kg = 1250;
    Vec3 body_size_m{1.8f, 0.55f, 4.2f};   // width, height, length of the body box
    Vec3 cabin_size_m{1.5f, 0.45f, 2.0f};  // sits on the body, `cabin_back_m` from its centre
    float cabin_back_m = 0.3f;
    float ground_clearance_m = 0.18f;       // under the body box
    float centre_of_mass_height_m = 0.42f;  // above the ground
    float wheelbase_m = 2.6f;
    float track_m = 1.56f;  // between the left and right wheel centres
    float wheel_radius_m = 0.33f;
    float wheel_mass_kg = 20;

    // Engine, gearbox and brakes.
    float max_speed_kmh = 180;
    float max_engine_torque = 300;
    float brake_torque = 2500;
    std::vector<float> gear_ratios{3.3f, 2.1f, 1.5f, 1.15f, 0.92f};
    float final_drive = 3.6f;
    float max_rpm = 7000;
    DriveWheels drive = DriveWheels::Rear;
    float drag_coefficient = 0.38f;
    float downforce_coefficient = 1.0f;

    // Handling.
    float grip = 1.0f;  // tyre friction stiffness, both directions
    float max_steer_angle_deg = 34;
    float high_speed_steer_angle_deg = 9;
    float anti_roll = 9000;
    WheelTuning wheels;  // factory camber, offset, suspension

    float fuel_tank_capacity = 60;  // litres
};

// Builds the car under `root` (the template's fresh object), then adds the car parts.
void build_vehicle(SceneObject& root, const VehicleDef& def);

// Registers one engine template per car (named after its `template_name`, numbered by its place
// in `cars`) and sets the vehicle list asset "VehicleList" to them in that order. Safe to call
// again (it replaces both).
void register_vehicles(Engine& engine, std::vector<VehicleDef> cars);

// A part that another subsystem puts on every car template (its visible meshes, the cosmetic
// item holders, the paint loader), so that those stay in their own folders. Parts run at the end
// of build_vehicle, after the VehicleController and the wheels exist, in the order they were
// added; adding a name again replaces that part. Each engine has its own parts.
using CarPart = std::function<void(SceneObject& root, const VehicleDef& def)>;
void add_car_part(Engine& engine, const std::string& name, CarPart part);

}  // namespace pitlane

// The vehicle tests' own cars: six definitions spanning what the package must handle, from a
// light front-drive hatch to a heavy four-wheel-drive SUV and a high-downforce supercar. They are
// fixed here, apart from the game's catalogue, so that retuning a game car never moves these
// tests, and so that the package is tested without any game content.
#pragma once

#include <vector>

#include "platform/vehicle/vehicle_def.h"

namespace pitlane::testing {

// Hands out one list for the whole test program: the function is inline, so every source file that
// includes this header shares the same static vector. It is built on the first call and stays in
// place until the program exits, so references to its cars can be kept by tests and fixtures. It
// is const because a change made by one test would reach all those that run after it; a test that
// needs a variant should copy a definition and alter the copy. Add new cars at the end, so that
// any index already in use keeps its car.
inline const std::vector<VehicleDef>& test_cars() {
    // Fields left out take VehicleDef's own defaults, and the same holds inside the nested wheels:
    // the Coupe gives just its two cambers there and names no mass at all, so it moves with those
    // defaults while the Suv states nearly everything. Named fields must follow the order in which
    // the struct declares them, or the list will not compile. The Muscle, Gt and Super give their
    // own gears, with five, six and seven ratios falling from first to top, for example 3.1 down
    // to 0.76 in the Super.
    static const std::vector<VehicleDef> cars = {
        {.template_name = "Hatch", .mass_kg = 980, .body_size_m = {1.7f, 0.55f, 3.8f},
         .cabin_size_m = {1.45f, 0.5f, 1.9f}, .wheelbase_m = 2.45f, .track_m = 1.46f,
         .wheel_radius_m = 0.3f, .max_speed_kmh = 165, .max_engine_torque = 150,
         .brake_torque = 1500, .drive = DriveWheels::Front, .drag_coefficient = 0.36f,
         .wheels = {.front_spring = 28000, .rear_spring = 28000, .front_damper = 2800,
                    .rear_damper = 2800},
         .fuel_tank_capacity = 45},
        {.template_name = "Coupe", .max_speed_kmh = 210, .max_engine_torque = 290,
         .brake_torque = 2200, .grip = 1.05f,
         .wheels = {.front_camber_deg = -1, .rear_camber_deg = -1}},
        {.template_name = "Suv", .mass_kg = 1950, .body_size_m = {1.95f, 0.8f, 4.6f},
         .cabin_size_m = {1.8f, 0.6f, 2.6f}, .cabin_back_m = 0.4f, .ground_clearance_m = 0.3f,
         .centre_of_mass_height_m = 0.6f, .wheelbase_m = 2.85f, .track_m = 1.7f,
         .wheel_radius_m = 0.4f, .wheel_mass_kg = 30, .max_speed_kmh = 180,
         .max_engine_torque = 420, .brake_torque = 3200, .drive = DriveWheels::All,
         .drag_coefficient = 0.5f, .grip = 0.95f, .max_steer_angle_deg = 32, .anti_roll = 16000,
         .wheels = {.front_suspension_distance_m = 0.3f, .rear_suspension_distance_m = 0.3f,
                    .front_spring = 45000, .rear_spring = 45000, .front_damper = 4500,
                    .rear_damper = 4500},
         .fuel_tank_capacity = 80},
        {.template_name = "Muscle", .mass_kg = 1600, .body_size_m = {1.9f, 0.6f, 4.7f},
         .cabin_size_m = {1.55f, 0.45f, 2.0f}, .wheelbase_m = 2.8f, .track_m = 1.6f,
         .wheel_radius_m = 0.35f, .max_speed_kmh = 235, .max_engine_torque = 560,
         .brake_torque = 2600, .gear_ratios = {2.9f, 1.9f, 1.4f, 1.1f, 0.9f},
         .final_drive = 3.1f, .drag_coefficient = 0.42f, .grip = 0.93f,
         .fuel_tank_capacity = 70},
        {.template_name = "Gt", .mass_kg = 1420, .body_size_m = {1.88f, 0.5f, 4.5f},
         .cabin_size_m = {1.5f, 0.42f, 1.9f}, .ground_clearance_m = 0.14f,
         .centre_of_mass_height_m = 0.38f, .wheelbase_m = 2.7f, .track_m = 1.6f,
         .wheel_radius_m = 0.34f, .max_speed_kmh = 255, .max_engine_torque = 470,
         .brake_torque = 3000, .gear_ratios = {3.2f, 2.2f, 1.65f, 1.3f, 1.05f, 0.86f},
         .drag_coefficient = 0.34f, .downforce_coefficient = 1.8f, .grip = 1.12f,
         .anti_roll = 12000,
         .wheels = {.front_camber_deg = -2, .rear_camber_deg = -2,
                    .front_suspension_distance_m = 0.16f, .rear_suspension_distance_m = 0.16f,
                    .front_spring = 45000, .rear_spring = 45000, .front_damper = 4200,
                    .rear_damper = 4200}},
        {.template_name = "Super", .mass_kg = 1380, .body_size_m = {1.95f, 0.45f, 4.5f},
         .cabin_size_m = {1.45f, 0.38f, 1.7f}, .cabin_back_m = 0.1f, .ground_clearance_m = 0.12f,
         .centre_of_mass_height_m = 0.34f, .wheelbase_m = 2.7f, .track_m = 1.66f,
         .wheel_radius_m = 0.35f, .max_speed_kmh = 310, .max_engine_torque = 620,
         .brake_torque = 3800, .gear_ratios = {3.1f, 2.2f, 1.7f, 1.35f, 1.1f, 0.9f, 0.76f},
         .max_rpm = 8200, .drive = DriveWheels::All, .drag_coefficient = 0.32f,
         .downforce_coefficient = 2.6f, .grip = 1.22f, .anti_roll = 14000,
         .wheels = {.front_camber_deg = -2.5f, .rear_camber_deg = -2.5f,
                    .front_suspension_distance_m = 0.14f, .rear_suspension_distance_m = 0.14f,
                    .front_spring = 55000, .rear_spring = 55000, .front_damper = 5000,
                    .rear_damper = 5000},
         .fuel_tank_capacity = 75},
    };
    // Returned by reference, so calling this inside a loop header or for a single car copies
    // nothing.
    return cars;
}

}  // namespace pitlane::testing

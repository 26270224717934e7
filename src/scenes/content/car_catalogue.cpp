/*
 * Keeps the game's cars in one table and hands the driving part of each row to the engine as a
 * vehicle template. The table is built on first use, numbered by position and then shared
 * read-only, so whoever reads prices and names sees the same cars that get registered. Data flows
 * one way: rows() writes the values, numbered() stamps the indices, car_catalogue() keeps the
 * result, and register_car_templates() copies the vehicle definitions out of it.
 */
#include "scenes/content/car_catalogue.h"

namespace pitlane::scenes {

namespace {

// Each car is a character: the hatch is light and forgiving but slow, the coupe is the
// all-rounder, the SUV is heavy and soft with four-wheel drive, the muscle car has power it
// cannot always put down, the GT is quick and planted, and the supercar does everything best.
// Fields a row leaves out keep VehicleDef's defaults (the coupe is nearly all defaults).
std::vector<CarRow> rows() {
    // Row order is meaningful, because a car's position becomes its catalogue_index: a row
    // inserted in the middle renumbers the cars after it, while one added at the end leaves them
    // alone. The rows run from cheapest to dearest, and only the first is marked unlocked. Fields
    // must be named in the order their struct declares them, or the row does not compile. Torque
    // and grip are best tuned against mass: Vulcan has 560 for 1600 kg, or 0.35 per kg, on the
    // lowest grip of 0.93, while Mirage has 0.33 per kg on 1.12.
    return {
        {.display_name = "Sparrow",
         .price = 0,
         .unlocked = true,
         .car = {.template_name = "Sparrow",
                 .paint = {0.95f, 0.8f, 0.1f, 1},
                 .mass_kg = 980,
                 .body_size_m = {1.7f, 0.55f, 3.8f},
                 .cabin_size_m = {1.45f, 0.5f, 1.9f},
                 .wheelbase_m = 2.45f,
                 .track_m = 1.46f,
                 .wheel_radius_m = 0.3f,
                 .max_speed_kmh = 165,
                 .max_engine_torque = 150,
                 .brake_torque = 1500,
                 .drive = DriveWheels::Front,
                 .drag_coefficient = 0.36f,
                 .grip = 1.0f,
                 .wheels = {.front_spring = 28000,
                            .rear_spring = 28000,
                            .front_damper = 2800,
                            .rear_damper = 2800},
                 .fuel_tank_capacity = 45}},
        {.display_name = "Comet",
         .price = 25000,
         .car = {.template_name = "Comet",
                 .paint = {0.85f, 0.1f, 0.1f, 1},
                 .mass_kg = 1250,
                 .max_speed_kmh = 210,
                 .max_engine_torque = 290,
                 .brake_torque = 2200,
                 .grip = 1.05f,
                 .wheels = {.front_camber_deg = -1, .rear_camber_deg = -1}}},
        {.display_name = "Bison",
         .price = 40000,
         .car = {.template_name = "Bison",
                 .paint = {0.2f, 0.45f, 0.2f, 1},
                 .mass_kg = 1950,
                 .body_size_m = {1.95f, 0.8f, 4.6f},
                 .cabin_size_m = {1.8f, 0.6f, 2.6f},
                 .cabin_back_m = 0.4f,
                 .ground_clearance_m = 0.3f,
                 .centre_of_mass_height_m = 0.6f,
                 .wheelbase_m = 2.85f,
                 .track_m = 1.7f,
                 .wheel_radius_m = 0.4f,
                 .wheel_mass_kg = 30,
                 .max_speed_kmh = 180,
                 .max_engine_torque = 420,
                 .brake_torque = 3200,
                 .drive = DriveWheels::All,
                 .drag_coefficient = 0.5f,
                 .grip = 0.95f,
                 .max_steer_angle_deg = 32,
                 .anti_roll = 16000,
                 .wheels = {.front_suspension_distance_m = 0.3f,
                            .rear_suspension_distance_m = 0.3f,
                            .front_spring = 45000,
                            .rear_spring = 45000,
                            .front_damper = 4500,
                            .rear_damper = 4500},
                 .fuel_tank_capacity = 80}},
        {.display_name = "Vulcan",
         .price = 55000,
         .car = {.template_name = "Vulcan",
                 .paint = {0.95f, 0.45f, 0.05f, 1},
                 .mass_kg = 1600,
                 .body_size_m = {1.9f, 0.6f, 4.7f},
                 .cabin_size_m = {1.55f, 0.45f, 2.0f},
                 .wheelbase_m = 2.8f,
                 .track_m = 1.6f,
                 .wheel_radius_m = 0.35f,
                 .max_speed_kmh = 235,
                 .max_engine_torque = 560,
                 .brake_torque = 2600,
                 .gear_ratios = {2.9f, 1.9f, 1.4f, 1.1f, 0.9f},
                 .final_drive = 3.1f,
                 .drag_coefficient = 0.42f,
                 .grip = 0.93f,
                 .fuel_tank_capacity = 70}},
        {.display_name = "Mirage",
         .price = 80000,
         .car = {.template_name = "Mirage",
                 .paint = {0.1f, 0.3f, 0.85f, 1},
                 .mass_kg = 1420,
                 .body_size_m = {1.88f, 0.5f, 4.5f},
                 .cabin_size_m = {1.5f, 0.42f, 1.9f},
                 .ground_clearance_m = 0.14f,
                 .centre_of_mass_height_m = 0.38f,
                 .wheelbase_m = 2.7f,
                 .track_m = 1.6f,
                 .wheel_radius_m = 0.34f,
                 .max_speed_kmh = 255,
                 .max_engine_torque = 470,
                 .brake_torque = 3000,
                 .gear_ratios = {3.2f, 2.2f, 1.65f, 1.3f, 1.05f, 0.86f},
                 .drag_coefficient = 0.34f,
                 .downforce_coefficient = 1.8f,
                 .grip = 1.12f,
                 .anti_roll = 12000,
                 .wheels = {.front_camber_deg = -2,
                            .rear_camber_deg = -2,
                            .front_suspension_distance_m = 0.16f,
                            .rear_suspension_distance_m = 0.16f,
                            .front_spring = 45000,
                            .rear_spring = 45000,
                            .front_damper = 4200,
                            .rear_damper = 4200}}},
        {.display_name = "Tempest",
         .price = 150000,
         .car = {.template_name = "Tempest",
                 .paint = {0.55f, 0.15f, 0.75f, 1},
                 .mass_kg = 1380,
                 .body_size_m = {1.95f, 0.45f, 4.5f},
                 .cabin_size_m = {1.45f, 0.38f, 1.7f},
                 .cabin_back_m = 0.1f,
                 .ground_clearance_m = 0.12f,
                 .centre_of_mass_height_m = 0.34f,
                 .wheelbase_m = 2.7f,
                 .track_m = 1.66f,
                 .wheel_radius_m = 0.35f,
                 .max_speed_kmh = 310,
                 .max_engine_torque = 620,
                 .brake_torque = 3800,
                 .gear_ratios = {3.1f, 2.2f, 1.7f, 1.35f, 1.1f, 0.9f, 0.76f},
                 .max_rpm = 8200,
                 .drive = DriveWheels::All,
                 .drag_coefficient = 0.32f,
                 .downforce_coefficient = 2.6f,
                 .grip = 1.22f,
                 .anti_roll = 14000,
                 .wheels = {.front_camber_deg = -2.5f,
                            .rear_camber_deg = -2.5f,
                            .front_suspension_distance_m = 0.14f,
                            .rear_suspension_distance_m = 0.14f,
                            .front_spring = 55000,
                            .rear_spring = 55000,
                            .front_damper = 5000,
                            .rear_damper = 5000},
                 .fuel_tank_capacity = 75}},
    };
}

// Fills in each index from the row's position, so the two cannot disagree and no row has to state
// its own number: Sparrow gets 0, Comet 1, and so on up to Tempest with 5. The list is taken by
// value, so the temporary from rows() is moved in, changed and moved out again without copying the
// cars.
std::vector<CarRow> numbered(std::vector<CarRow> cars) {
    for (size_t i = 0; i < cars.size(); ++i) cars[i].car.catalogue_index = static_cast<int>(i);
    return cars;
}

}  // namespace

// The returned reference stays valid until the program shuts down, so callers may hold on to a
// row's address; the vector is const and is never resized after it is built.
const std::vector<CarRow>& car_catalogue() {
    // A local static is initialised once, on the first call, even if several threads arrive
    // together. It also makes the table usable from other static initialisers, whatever order they
    // run in.
    static const std::vector<CarRow> cars = numbered(rows());
    return cars;
}

// Passes on only the car part of each row; the display name, price and unlocked flag stay in the
// catalogue.
void register_car_templates(Engine& engine) {
    std::vector<VehicleDef> defs;
    // The rows are const, so each definition is copied and the catalogue keeps its own. Catalogue
    // order is preserved, which means defs[i] carries catalogue_index i.
    for (const CarRow& row : car_catalogue()) defs.push_back(row.car);
    // The list was made for this call alone and is not used again, so it can be moved.
    register_vehicles(engine, std::move(defs));
}

}  // namespace pitlane::scenes

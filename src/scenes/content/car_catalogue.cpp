#include "scenes/content/car_catalogue.h"

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace pitlane::scenes {

namespace {

// Each car is a character: the hatch is light and forgiving but slow, the coupe is the
// all-rounder, the SUV is heavy and soft with four-wheel drive, the muscle car has power it
// cannot always put down, the GT is quick and planted, and the supercar does everything best.
std::vector<CarDef> make_catalogue() {
    std::vector<CarDef> cars;

    CarDef sparrow;
    sparrow.template_name = "Sparrow";
    sparrow.display_name = "Sparrow";
    sparrow.price = 0;
    sparrow.unlocked = true;
    sparrow.paint = {0.95f, 0.8f, 0.1f, 1};
    sparrow.mass_kg = 980;
    sparrow.body_size_m = {1.7f, 0.55f, 3.8f};
    sparrow.cabin_size_m = {1.45f, 0.5f, 1.9f};
    sparrow.wheelbase_m = 2.45f;
    sparrow.track_m = 1.46f;
    sparrow.wheel_radius_m = 0.3f;
    sparrow.max_speed_kmh = 165;
    sparrow.max_engine_torque = 150;
    sparrow.brake_torque = 1500;
    sparrow.drive = DriveWheels::Front;
    sparrow.drag_coefficient = 0.36f;
    sparrow.grip = 1.0f;
    sparrow.wheels.front_spring = sparrow.wheels.rear_spring = 28000;
    sparrow.wheels.front_damper = sparrow.wheels.rear_damper = 2800;
    sparrow.fuel_tank_capacity = 45;
    cars.push_back(sparrow);

    CarDef comet;
    comet.template_name = "Comet";
    comet.display_name = "Comet";
    comet.price = 25000;
    comet.paint = {0.85f, 0.1f, 0.1f, 1};
    comet.mass_kg = 1250;
    comet.max_speed_kmh = 210;
    comet.max_engine_torque = 290;
    comet.brake_torque = 2200;
    comet.grip = 1.05f;
    comet.wheels.front_camber_deg = comet.wheels.rear_camber_deg = -1;
    cars.push_back(comet);

    CarDef bison;
    bison.template_name = "Bison";
    bison.display_name = "Bison";
    bison.price = 40000;
    bison.paint = {0.2f, 0.45f, 0.2f, 1};
    bison.mass_kg = 1950;
    bison.body_size_m = {1.95f, 0.8f, 4.6f};
    bison.cabin_size_m = {1.8f, 0.6f, 2.6f};
    bison.cabin_back_m = 0.4f;
    bison.ground_clearance_m = 0.3f;
    bison.centre_of_mass_height_m = 0.6f;
    bison.wheelbase_m = 2.85f;
    bison.track_m = 1.7f;
    bison.wheel_radius_m = 0.4f;
    bison.wheel_mass_kg = 30;
    bison.max_speed_kmh = 180;
    bison.max_engine_torque = 420;
    bison.brake_torque = 3200;
    bison.drive = DriveWheels::All;
    bison.drag_coefficient = 0.5f;
    bison.grip = 0.95f;
    bison.max_steer_angle_deg = 32;
    bison.anti_roll = 16000;
    bison.wheels.front_suspension_distance_m = bison.wheels.rear_suspension_distance_m = 0.3f;
    bison.wheels.front_spring = bison.wheels.rear_spring = 45000;
    bison.wheels.front_damper = bison.wheels.rear_damper = 4500;
    bison.fuel_tank_capacity = 80;
    cars.push_back(bison);

    CarDef vulcan;
    vulcan.template_name = "Vulcan";
    vulcan.display_name = "Vulcan";
    vulcan.price = 55000;
    vulcan.paint = {0.95f, 0.45f, 0.05f, 1};
    vulcan.mass_kg = 1600;
    vulcan.body_size_m = {1.9f, 0.6f, 4.7f};
    vulcan.cabin_size_m = {1.55f, 0.45f, 2.0f};
    vulcan.wheelbase_m = 2.8f;
    vulcan.track_m = 1.6f;
    vulcan.wheel_radius_m = 0.35f;
    vulcan.max_speed_kmh = 235;
    vulcan.max_engine_torque = 560;
    vulcan.brake_torque = 2600;
    vulcan.final_drive = 3.1f;
    vulcan.gear_ratios = {2.9f, 1.9f, 1.4f, 1.1f, 0.9f};
    vulcan.grip = 0.93f;
    vulcan.drag_coefficient = 0.42f;
    vulcan.fuel_tank_capacity = 70;
    cars.push_back(vulcan);

    CarDef mirage;
    mirage.template_name = "Mirage";
    mirage.display_name = "Mirage";
    mirage.price = 80000;
    mirage.paint = {0.1f, 0.3f, 0.85f, 1};
    mirage.mass_kg = 1420;
    mirage.body_size_m = {1.88f, 0.5f, 4.5f};
    mirage.cabin_size_m = {1.5f, 0.42f, 1.9f};
    mirage.ground_clearance_m = 0.14f;
    mirage.centre_of_mass_height_m = 0.38f;
    mirage.wheelbase_m = 2.7f;
    mirage.track_m = 1.6f;
    mirage.wheel_radius_m = 0.34f;
    mirage.max_speed_kmh = 255;
    mirage.max_engine_torque = 470;
    mirage.brake_torque = 3000;
    mirage.gear_ratios = {3.2f, 2.2f, 1.65f, 1.3f, 1.05f, 0.86f};
    mirage.grip = 1.12f;
    mirage.drag_coefficient = 0.34f;
    mirage.downforce_coefficient = 1.8f;
    mirage.anti_roll = 12000;
    mirage.wheels.front_camber_deg = mirage.wheels.rear_camber_deg = -2;
    mirage.wheels.front_suspension_distance_m = mirage.wheels.rear_suspension_distance_m = 0.16f;
    mirage.wheels.front_spring = mirage.wheels.rear_spring = 45000;
    mirage.wheels.front_damper = mirage.wheels.rear_damper = 4200;
    cars.push_back(mirage);

    CarDef tempest;
    tempest.template_name = "Tempest";
    tempest.display_name = "Tempest";
    tempest.price = 150000;
    tempest.paint = {0.55f, 0.15f, 0.75f, 1};
    tempest.mass_kg = 1380;
    tempest.body_size_m = {1.95f, 0.45f, 4.5f};
    tempest.cabin_size_m = {1.45f, 0.38f, 1.7f};
    tempest.cabin_back_m = 0.1f;
    tempest.ground_clearance_m = 0.12f;
    tempest.centre_of_mass_height_m = 0.34f;
    tempest.wheelbase_m = 2.7f;
    tempest.track_m = 1.66f;
    tempest.wheel_radius_m = 0.35f;
    tempest.max_speed_kmh = 310;
    tempest.max_engine_torque = 620;
    tempest.brake_torque = 3800;
    tempest.gear_ratios = {3.1f, 2.2f, 1.7f, 1.35f, 1.1f, 0.9f, 0.76f};
    tempest.max_rpm = 8200;
    tempest.drive = DriveWheels::All;
    tempest.grip = 1.22f;
    tempest.drag_coefficient = 0.32f;
    tempest.downforce_coefficient = 2.6f;
    tempest.anti_roll = 14000;
    tempest.wheels.front_camber_deg = tempest.wheels.rear_camber_deg = -2.5f;
    tempest.wheels.front_suspension_distance_m = tempest.wheels.rear_suspension_distance_m = 0.14f;
    tempest.wheels.front_spring = tempest.wheels.rear_spring = 55000;
    tempest.wheels.front_damper = tempest.wheels.rear_damper = 5000;
    tempest.fuel_tank_capacity = 75;
    cars.push_back(tempest);

    for (size_t i = 0; i < cars.size(); ++i) cars[i].catalogue_index = static_cast<int>(i);
    return cars;
}

}  // namespace

const std::vector<CarDef>& car_catalogue() {
    static const std::vector<CarDef> cars = make_catalogue();
    return cars;
}

void register_car_templates(Engine& engine) {
    auto list = std::make_shared<VehicleList>();
    for (const CarDef& def : car_catalogue()) {
        engine.register_template(def.template_name,
                                 [&def](SceneObject& root) { build_car(root, def); });
        list->vehicles.push_back({def.template_name, def.wheels});
    }
    engine.set_asset<VehicleList>(VehicleList::kAssetName, list);
}

}  // namespace pitlane::scenes

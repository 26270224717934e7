// A flat test ground with the tests' own cars registered, and helpers to run it.
#pragma once

#include "car_physics/test_cars.h"
#include "platform/car_physics/flat_ground.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_def.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "support/driving.h"

namespace pitlane::testing {

struct VehicleFixture : DrivingFixture {
    explicit VehicleFixture(bool flat = true) {
        register_vehicles(engine, test_cars());
        if (flat) build_flat_ground(engine, {.length_m = 4000});
    }

    VehicleSceneManager& manager() { return VehicleSceneManager::get(engine); }

    // Test car `index` at `pos`, heading +z, controllable with its engine running.
    VehicleController* spawn(int index, const Vec3& pos = {0, 0, 0}, bool player = false,
                             float heading_deg = 0) {
        const auto list = VehicleSceneManager::vehicle_list(engine);
        return manager().spawn(*list->at(index), pos, euler_to_quat({0, heading_deg, 0}), player,
                               true, true);
    }
};

}  // namespace pitlane::testing

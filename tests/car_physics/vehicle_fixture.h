// A flat test ground with the tests' own cars registered, and helpers to run it.
#pragma once

#include <functional>

#include "car_physics/test_cars.h"
#include "platform/car_physics/flat_ground.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_def.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::testing {

struct VehicleFixture {
    pitlane::ScopedLogCapture log_capture_;  // outlives the engine, whose teardown may log
    Engine engine;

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

    void seconds(double s) { engine.run_frames(static_cast<int>(s * 60 + 0.5)); }

    // Runs frames until `done` holds or `max_s` of game time passed; the time it took, or -1.
    double run_until(const std::function<bool()>& done, double max_s) {
        const double start = engine.time().time;
        while (engine.time().time - start < max_s) {
            engine.frame();
            if (done()) return engine.time().time - start;
        }
        return -1;
    }

    // Holds the inputs on `car` every frame (drivers would overwrite them otherwise).
    void hold(VehicleController* car, float throttle, float brake, float steer = 0) {
        Ref<VehicleController> ref = car;
        engine.set_input_script([ref, throttle, brake, steer](Engine&) {
            if (VehicleController* c = ref.get()) {
                c->throttle_input = throttle;
                c->brake_input = brake;
                c->steer_input = steer;
            }
        });
    }
};

}  // namespace pitlane::testing

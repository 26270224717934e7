// What the driving tests share, whichever cars they put on the ground: an engine to run frames
// in, a driver's inputs held on a car every frame, and the readings a test judges a car's
// handling by (how far it slides, where it points).
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::testing {

struct DrivingFixture {
    pitlane::ScopedLogCapture log_capture_;  // outlives the engine, whose teardown may log
    Engine engine;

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

    // The worst of `reading` over the next `s` seconds.
    float worst_over(double s, const std::function<float()>& reading) {
        float worst = 0;
        run_until(
            [&] {
                worst = std::max(worst, reading());
                return false;
            },
            s);
        return worst;
    }
};

// Angle between where the car points and where it goes, degrees (0 below 1 m/s).
inline float body_slip_deg(const VehicleController* car) {
    Vec3 v = car->body()->velocity();
    v.y = 0;
    Vec3 f = car->transform().forward();
    f.y = 0;
    if (glm::length(v) < 1 || glm::length(f) < 1e-3f) return 0;
    const float c = glm::dot(glm::normalize(v), glm::normalize(f));
    return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

// The car's heading on level ground, degrees from +z towards +x.
inline float level_yaw_deg(const VehicleController* car) {
    const Vec3 f = car->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace pitlane::testing

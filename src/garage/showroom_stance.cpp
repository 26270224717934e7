#include "garage/showroom_stance.h"

#include <algorithm>
#include <cmath>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/wheel_tuning.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::garage {

namespace {

constexpr float kGravity = 9.81f;

// How much of an axle's travel is left extended once its spring carries a quarter of the car.
float extended_m(float travel_m, float spring, float wheel_load_n) {
    if (!(spring > 0) || !std::isfinite(travel_m)) return 0;
    const float sag_m = std::clamp(wheel_load_n / spring, 0.0f, std::max(0.0f, travel_m));
    return travel_m - sag_m;
}

}  // namespace

ShowroomStance::Pose ShowroomStance::pose_of(const VehicleController& car) {
    const Rigidbody* body = car.body();
    const float load_n = (body ? body->mass : 1000.0f) * kGravity * 0.25f;
    const WheelTuning now = wheel_tuning::read(&car);
    const WheelTuning& built = car.factory().wheels;
    const float front = extended_m(now.front_suspension_distance_m, now.front_spring, load_n) -
                        extended_m(built.front_suspension_distance_m, built.front_spring, load_n);
    const float rear = extended_m(now.rear_suspension_distance_m, now.rear_spring, load_n) -
                       extended_m(built.rear_suspension_distance_m, built.rear_spring, load_n);
    const float wheelbase_m = std::max(car.wheelbase_m(), 0.5f);
    Pose p{.height_m = (front + rear) * 0.5f,
           .pitch_deg = glm::degrees(std::atan2(front - rear, wheelbase_m))};
    if (!std::isfinite(p.height_m) || !std::isfinite(p.pitch_deg)) return {};
    return p;
}

void ShowroomStance::on_physics_step() {
    for (Transform* child : transform().children()) {
        SceneObject& obj = child->object();
        if (!obj.active_self()) continue;
        auto* car = obj.get<VehicleController>();
        const Rigidbody* body = car ? car->body() : nullptr;
        if (!body || !body->is_kinematic) continue;  // a car driven off the stand keeps its own
        const Pose p = pose_of(*car);
        // In the stand's frame the car stands at its origin, facing along it; a left-handed
        // turn about x lowers the nose, so the nose goes up by turning the other way.
        child->set_local_position({0, p.height_m, 0});
        child->set_local_rotation(euler_to_quat({-p.pitch_deg, 0, 0}));
    }
}

}  // namespace pitlane::garage

#include "vehicles/chase_camera.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"

namespace pitlane::vehicles {

namespace {

Vec3 level_unit(Vec3 v, const Vec3& fallback) {
    v.y = 0;
    const float len = glm::length(v);
    return len > 1e-3f ? v / len : fallback;
}

}  // namespace

Vec3 ChaseCamera::wanted_heading(const VehicleController& car) const {
    const Vec3 facing = level_unit(car.transform().forward(), heading_);
    Rigidbody* body = car.body();
    if (!body) return facing;
    const Vec3 v = body->velocity();
    const float speed = glm::length(Vec3(v.x, 0, v.z));
    if (speed < follow_velocity_above_ms) return facing;
    // Reversing: keep looking the way the car faces.
    if (glm::dot(Vec3(v.x, 0, v.z), facing) < -0.2f * speed) return facing;
    return level_unit(v, facing);
}

void ChaseCamera::on_late_frame() {
    VehicleController* car = current_player_car(engine());
    if (!car) return;
    const Transform& t = car->transform();
    const Vec3 car_pos = t.position();
    // Real time, so the camera still settles while the game is frozen under a menu.
    const float dt = time().unscaled_delta_time;
    const Vec3 wanted = wanted_heading(*car);
    heading_ = placed_ ? level_unit(glm::mix(heading_, wanted, std::min(1.0f, heading_rate * dt)),
                                    wanted)
                       : wanted;
    const Vec3 target = car_pos - heading_ * distance_m + Vec3(0, height_m, 0);
    const float k = placed_ ? std::min(1.0f, stiffness * dt) : 1.0f;
    Vec3 pos = glm::mix(transform().position(), target, k);

    // However fast the car pulls away, the camera stays within reach of it.
    Vec3 flat_gap = pos - car_pos;
    flat_gap.y = 0;
    const float gap = glm::length(flat_gap);
    if (gap > max_distance_m) {
        pos = car_pos + flat_gap * (max_distance_m / gap) + Vec3(0, pos.y - car_pos.y, 0);
    }

    // A barrier between the car and the camera: stand in front of it.
    const Vec3 look_at = car_pos + Vec3(0, 1.0f, 0);
    const LayerMask not_cars = kDefaultRaycastLayers & ~layer_bit(kVehicleLayer);
    if (auto hit = engine().physics().linecast(look_at, pos, not_cars)) {
        const Vec3 back = pos - look_at;
        const float len = glm::length(back);
        if (len > 1e-3f) {
            const float keep = std::max(0.5f, hit->distance - wall_margin_m);
            pos = look_at + back * (keep / len);
        }
    }
    transform().set_position(pos);
    transform().look_at(look_at);
    placed_ = true;
}

}  // namespace pitlane::vehicles

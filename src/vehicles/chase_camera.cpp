#include "vehicles/chase_camera.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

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
    // Backing up in reverse: keep looking the way the car faces. A car spun round and still
    // sliding on is followed along its path (its gearbox is still in a forward gear), or the
    // camera would swing to its nose the moment it passed sideways.
    if (car.reversing() && glm::dot(Vec3(v.x, 0, v.z), facing) < 0) return facing;
    return level_unit(v, facing);
}

void ChaseCamera::on_late_frame() {
    VehicleController* car = current_player_car(engine());
    if (!car) return;
    const Transform& t = car->transform();
    const Vec3 car_pos = t.position();
    // Real time, so the camera still settles while the game is frozen under a menu.
    const float dt = time().unscaled_delta_time;
    // A put-back (or another car taken over) moves the car further than it could drive: cut.
    if (placed_) {
        const Rigidbody* body = car->body();
        const float driven = body ? glm::length(body->velocity()) * dt : 0.0f;
        if (last_car_ != car || glm::distance(car_pos, last_car_pos_) > cut_beyond_m + 2 * driven)
            placed_ = false;
    }
    last_car_ = car;
    last_car_pos_ = car_pos;
    const Vec3 wanted = wanted_heading(*car);
    // How fast the way the car goes turns (smoothed over a quarter second): a car whose path
    // bends faster than its body yaws, as in a slide, is followed as fast as its path bends.
    if (placed_ && dt > 0) {
        const float turn = std::acos(std::clamp(glm::dot(wanted, last_wanted_), -1.0f, 1.0f));
        travel_rate_ += (turn / dt - travel_rate_) * std::min(1.0f, dt / 0.25f);
    } else {
        travel_rate_ = 0;
    }
    last_wanted_ = wanted;
    if (placed_) {
        // Towards the wanted heading at `heading_rate`, but never faster than the car turns.
        const float gap =
            std::atan2(heading_.x * wanted.z - heading_.z * wanted.x, glm::dot(heading_, wanted));
        const Rigidbody* body = car->body();
        const float yaw = body ? std::abs(body->angular_velocity().y) : 0.0f;
        const float cap = std::max({yaw, travel_rate_, glm::radians(catch_up_rate_deg)}) * dt;
        const float step = std::clamp(gap * std::min(1.0f, heading_rate * dt), -cap, cap);
        // Turning by `step` about the vertical: positive gap is from heading_ towards wanted.
        const float c = std::cos(step), s = std::sin(step);
        heading_ = level_unit(
            Vec3(heading_.x * c - heading_.z * s, 0, heading_.z * c + heading_.x * s), wanted);
    } else {
        heading_ = wanted;
    }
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

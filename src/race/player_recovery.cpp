/*
 * Three timers, advanced on physics steps, measure how long the player's car has been stuck,
 * tipped over or off the road. When one passes its limit, or the player asks, the car is set down
 * on the centre line again. Both routes end in the same put-back, and the same check first finds a
 * car and a line to work with. The nearest segment found by the distance search is where the walk
 * to a clear spot begins.
 */
#include "race/player_recovery.h"

#include <algorithm>
#include <cmath>

#include "platform/car_physics/put_back.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/car_physics/waypoint_driver.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/text.h"
#include "race/race_line.h"

namespace pitlane::race {

namespace {

constexpr float kStuckSpeed_ms = 1.0f;
constexpr int kOffRoadCheckEvery = 5;  // physics steps between two looks for the road

}  // namespace

// True promises a line of at least two points and a car with a body, which put_back() and
// distance_to_line() rely on without checking again. On false the two pointers may still be set,
// so callers must not use them.
bool PlayerRecovery::watching(VehicleController*& car, RaceLine*& line) {
    car = current_player_car(engine());
    // The level showing keeps its line for the race; look again only once it is gone.
    line = line_.get();
    if (!line || !line->is_active_and_enabled()) {
        line_ = engine().find_object_of_type<RaceLine>();
        line = line_.get();
    }
    if (!car || !line || line->centre.size() < 2 || !car->can_control) return false;
    if (WaypointDriver* ai = car->object().get<WaypointDriver>(); ai && ai->is_active_and_enabled())
        return false;
    return car->body() != nullptr;
}

// Projects `p` onto each segment and keeps the closest. For a segment from (0,0,0) to (10,0,0) and
// p at (4,0,3), t is 40/100 = 0.4, the nearest point (4,0,0) and the distance 3. Height counts
// towards the distance too.
float PlayerRecovery::distance_to_line(const RaceLine& line, const Vec3& p, size_t& segment) const {
    const auto& c = line.centre;
    const size_t n = c.size();
    const size_t segs = line.closed ? n : n - 1;
    float best = 1e30f;
    for (size_t i = 0; i < segs; ++i) {
        const Vec3 a = c[i], b = c[(i + 1) % n];
        const Vec3 ab = b - a;
        // Two equal neighbouring points would otherwise divide by zero; with the floor, t becomes
        // 0.
        const float len2 = std::max(1e-6f, glm::dot(ab, ab));
        const float t = clamp01(glm::dot(p - a, ab) / len2);
        const float d = glm::distance(p, a + ab * t);
        if (d < best) {
            best = d;
            segment = i;
        }
    }
    return best;
}

bool PlayerRecovery::put_back() {
    VehicleController* car = nullptr;
    RaceLine* line = nullptr;
    if (!watching(car, line)) return false;
    Rigidbody& body = *car->body();
    const auto& c = line->centre;
    const size_t n = c.size();
    // Searched afresh, since the segment from the periodic look may be some steps old.
    distance_to_line(*line, car->transform().position(), segment_);
    // Walk along the line from the nearest point to a spot that is clear, as the computer
    // cars' marshal does: a little ahead first, then further on.
    const auto sample = [&](float ahead_m, Vec3& at, Vec3& dir) {
        // Distance is spent segment by segment from the first point of the nearest one: with
        // points 10 m apart, 13 m uses up the first segment and ends 3 m into the second.
        size_t i = segment_;
        float left = ahead_m;
        while (true) {
            const size_t j = line->closed ? (i + 1) % n : std::min(i + 1, n - 1);
            const Vec3 seg = c[j] - c[i];
            const float len = glm::length(seg);
            dir = len > 1e-3f ? seg / len : vec_forward;
            // An open line has nothing beyond its last segment, so the walk ends there and the
            // min() holds the spot to the final point.
            if (left <= len || j == i || (!line->closed && j == n - 1)) {
                at = c[i] + dir * std::min(left, len);
                return;
            }
            left -= len;
            i = j;
        }
    };
    Vec3 at = c[segment_], dir = vec_forward;
    float ground_y = at.y;
    bool found = false;
    // With the default `ahead_m` of 5 the tries are at 5, 13, 21, 33 and 50 m.
    for (float ahead : {ahead_m, ahead_m + 8, ahead_m + 16, ahead_m + 28, ahead_m + 45}) {
        sample(ahead, at, dir);
        // The centre first, then either lane.
        const Vec3 right = glm::normalize(Vec3(dir.z, 0, -dir.x));
        for (float lane : {0.0f, 4.0f, -4.0f}) {
            if (put_back_spot_is_clear(engine().physics(), at + right * lane, dir, &body,
                                       ground_y)) {
                at += right * lane;
                found = true;
                break;
            }
        }
        if (found) break;
    }
    // With no clear spot the car still goes back, at the first distance on the centre line and at
    // the line's own height.
    if (!found) sample(ahead_m, at, dir), ground_y = at.y;
    dir.y = 0;
    dir = glm::length(dir) > 1e-3f ? glm::normalize(dir) : vec_forward;
    put_car_down(body, at, dir, ground_y);
    // Without this the limit would still be passed on the next physics step and the car put back
    // again.
    stuck_s_ = upside_down_s_ = off_road_s_ = 0;
    ++put_backs_;
    notice_left_s_ = notice_time_s;
    if (Text* t = notice.get()) t->object().set_active(true);
    log_info("Player's car put back on the road");
    return true;
}

void PlayerRecovery::on_frame() {
    if (notice_left_s_ > 0) {
        // Unscaled time lets the notice run out even while the game's clock is slowed or stopped.
        notice_left_s_ -= time().unscaled_delta_time;
        if (notice_left_s_ <= 0) {
            if (Text* t = notice.get()) t->object().set_active(false);
        }
    }
    if (input().key_down(Key::R) || input().gamepad().button(GamepadButton::Y)) {
        // One press makes one request, even when put_back() refuses it; the key must be let go
        // before the next.
        if (!button_held_) put_back();
        button_held_ = true;
    } else {
        button_held_ = false;
    }
}

void PlayerRecovery::on_physics_step() {
    VehicleController* car = nullptr;
    RaceLine* line = nullptr;
    if (!watching(car, line)) {
        stuck_s_ = upside_down_s_ = off_road_s_ = 0;
        return;
    }
    const float dt = time().delta_time;
    const bool pedal = car->throttle_input > 0.3f || car->brake_input > 0.3f;
    // One step without pedal, or at 3.6 km/h or faster, starts the count again from zero.
    stuck_s_ = pedal && car->speed_kmh() < kStuckSpeed_ms * 3.6f ? stuck_s_ + dt : 0.0f;
    // The y of the up vector is the cosine of the tilt, so 0.35 is about 70 degrees from upright.
    upside_down_s_ = car->transform().up().y < 0.35f ? upside_down_s_ + dt : 0.0f;
    // The search covers the whole line, so it runs on every fifth watched step and `off_road_far_`
    // carries its answer through the steps between.
    if (--check_countdown_ <= 0) {
        check_countdown_ = kOffRoadCheckEvery;
        const float d = distance_to_line(*line, car->transform().position(), segment_);
        off_road_far_ = d > off_road_m;
    }
    off_road_s_ = off_road_far_ ? off_road_s_ + dt : 0.0f;
    if (stuck_s_ > stuck_time_s || upside_down_s_ > upside_down_time_s ||
        off_road_s_ > off_road_time_s) {
        put_back();
    }
}

}  // namespace pitlane::race

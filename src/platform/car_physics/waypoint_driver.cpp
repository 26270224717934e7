#include "platform/car_physics/waypoint_driver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/car_physics/put_back.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace pitlane {

namespace {

constexpr float kMinCornerSpeed = 4.0f;   // m/s: even a hairpin is taken at a crawl, not a stop
constexpr float kStuckSpeed = 1.0f;       // m/s: slower than this with the throttle down...
constexpr float kStuckTime = 1.0f;        // ...for this long is stuck
constexpr float kReverseTime = 1.6f;      // longest reverse-out
constexpr float kReverseDistance = 4.5f;  // a reverse-out ends once it moved this far back
constexpr float kUpsideDownTime = 2.0f;
constexpr float kLostTime = 4.0f;
// Recoveries count as failing until the car has driven this far along the path without one.
constexpr float kCleanStretch = 150.0f;
// Less than this much way made along the path in `kNoProgressTime` seconds is going nowhere.
constexpr float kMinProgress = 5.0f;
constexpr float kNoProgressTime = 15.0f;
constexpr int kRecoveriesBeforeReset = 4;
constexpr float kMaxLaneOffset = 2.5f;
constexpr float kRelocateDistance = 12.0f;
constexpr int kPlanEverySteps = 2;  // physics steps between two looks ahead
// Room kept to a car alongside: it does not close in on one nearer than the first, and edges
// away from one nearer than the second.
constexpr float kBesideLook = 1.6f;
constexpr float kBesideGap = 1.0f;
constexpr float kBesideYield = 0.6f;  // nearer than this it drops back

Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}

}  // namespace

void WaypointDriver::set_path(std::vector<Vec3> points, bool closed) {
    waypoints = std::move(points);
    closed_path = closed;
    rebuild_path();
}

void WaypointDriver::set_path_from_children(SceneObject& container, bool closed) {
    std::vector<Vec3> points;
    for (Transform* child : container.transform().children()) points.push_back(child->position());
    set_path(std::move(points), closed);
}

int WaypointDriver::laps() const {
    if (!path_closed_ || length_ <= 0) return 0;
    return static_cast<int>(std::floor(distance_along_path() / length_));
}

namespace {

// Whether the settings still hold the path as prepared: one comparison of the raw numbers, which
// is all a step needs (a point set to the same value again is the same path).
bool same_points(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)) == 0);
}

}  // namespace

void WaypointDriver::rebuild_path() {
    path_ = waypoints;
    closed_setting_ = closed_path;
    path_closed_ = closed_path && path_.size() >= 3;
    cumulative_.assign(path_.size() + 1, 0.0f);
    for (int i = 0; i < segment_count(); ++i) {
        cumulative_[i + 1] = cumulative_[i] + glm::length(flat(point(i + 1) - point(i)));
    }
    length_ = path_.size() >= 2 ? cumulative_[static_cast<size_t>(segment_count())] : 0.0f;
    // Each point's bend, worked out once: the arc that meets both legs halfway along the shorter
    // one (no bend: 0), and the flat length of the leg leaving it.
    const int n = static_cast<int>(path_.size());
    bend_radius_.assign(path_.size(), 0.0f);
    leg_out_.assign(path_.size(), 0.0f);
    for (int i = 0; i < n; ++i) {
        const Vec3 in = flat(point(i) - point(i - 1));
        const Vec3 out = flat(point(i + 1) - point(i));
        const float len_in = glm::length(in), len_out = glm::length(out);
        leg_out_[static_cast<size_t>(i)] = len_out;
        if (len_in > 1e-3f && len_out > 1e-3f) {
            const float cos_turn = std::clamp(glm::dot(in, out) / (len_in * len_out), -1.0f, 1.0f);
            const float turn = std::acos(cos_turn);
            if (turn > 0.02f) {
                const float leg = 0.5f * std::min({len_in, len_out, 30.0f});
                bend_radius_[static_cast<size_t>(i)] = std::max(3.0f, leg / std::tan(turn * 0.5f));
            }
        }
    }
    segment_ = 0;
    started_driving_ = false;
    finished_ = false;
}

int WaypointDriver::segment_count() const {
    const int n = static_cast<int>(path_.size());
    if (n < 2) return 0;
    return path_closed_ ? n : n - 1;
}

Vec3 WaypointDriver::point(int i) const {
    const int n = static_cast<int>(path_.size());
    return path_[static_cast<size_t>(((i % n) + n) % n)];
}

float WaypointDriver::wrap(float s) const {
    if (path_closed_) {
        s = std::fmod(s, length_);
        return s < 0 ? s + length_ : s;
    }
    return std::clamp(s, 0.0f, length_);
}

Vec3 WaypointDriver::point_at(float s) const {
    s = wrap(s);
    const int segs = segment_count();
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.begin() + segs + 1, s);
    const int i = std::clamp(static_cast<int>(it - cumulative_.begin()) - 1, 0, segs - 1);
    const float len = cumulative_[i + 1] - cumulative_[i];
    const float t = len > 0 ? (s - cumulative_[i]) / len : 0.0f;
    return point(i) + (point(i + 1) - point(i)) * t;
}

Vec3 WaypointDriver::direction_at(float s) const {
    const Vec3 d = flat(point_at(s + 1.0f) - point_at(s - 1.0f));
    const float len = glm::length(d);
    return len > 1e-4f ? d / len : vec_forward;
}

WaypointDriver::Nearest WaypointDriver::nearest(const Vec3& pos, bool whole_path) const {
    const int segs = segment_count();
    Nearest best;
    best.distance = kInfinity;
    // Near the last known place only, so a path that doubles back on itself is not skipped.
    const int from = whole_path ? 0 : segment_ - 3;
    const int to = whole_path ? segs - 1 : segment_ + 10;
    for (int k = from; k <= to; ++k) {
        int i = k;
        if (path_closed_) {
            i = ((k % segs) + segs) % segs;
        } else if (k < 0 || k >= segs) {
            continue;
        }
        const Vec3 a = flat(point(i));
        const Vec3 ab = flat(point(i + 1)) - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(glm::dot(flat(pos) - a, ab) / len2, 0.0f, 1.0f) : 0;
        const float d = glm::length(flat(pos) - (a + ab * t));
        if (d < best.distance) {
            best.distance = d;
            best.segment = i;
            best.s = cumulative_[i] + t * std::sqrt(len2);
        }
    }
    return best;
}

void WaypointDriver::track_progress(const Vec3& pos) {
    Nearest n = nearest(pos, !started_driving_);
    if (started_driving_ && n.distance > kRelocateDistance) {
        // Far from where it was on the path (pushed, or put back): look along all of it, but
        // only move there when that is clearly nearer, since a track can pass itself closely.
        const Nearest any = nearest(pos, true);
        if (any.distance < n.distance * 0.5f) n = any;
    }
    if (!started_driving_) {
        started_driving_ = true;
        progress_ = start_progress_ = best_progress_ = strike_progress_ = n.s;
    } else {
        float delta = n.s - s_;
        if (path_closed_) {
            if (delta < -length_ * 0.5f) delta += length_;
            if (delta > length_ * 0.5f) delta -= length_;
        }
        progress_ += delta;
    }
    segment_ = n.segment;
    s_ = n.s;
    off_path_m_ = n.distance;
    if (!path_closed_ && length_ - s_ < 2.0f) finished_ = true;
}

float WaypointDriver::corner_speed_limit(float speed) const {
    // Every bend within braking reach (plus a margin) caps the speed now: the bend's own speed,
    // raised by what braking can shed over the distance to it.
    const float reach = speed * speed / (2 * braking_decel) + 30.0f;
    // Grippier tyres take a bend faster; a driver above skill 1 dares a little more.
    const float grip = corner_accel * tyre_grip_ * std::min(skill, 1.15f);
    float limit = kInfinity;
    const int n = static_cast<int>(path_.size());
    // Distance from the car to the end of its present segment, then segment by segment on.
    float ahead = cumulative_[static_cast<size_t>(segment_) + 1] - s_;
    for (int k = 1; k <= n && ahead <= reach; ++k) {
        const int i = segment_ + k;  // the point that ends the k-th segment from here
        if (!path_closed_ && i >= n - 1) {
            // The end of an open path is a stop: brake for it as for the tightest bend.
            limit = std::min(limit, std::sqrt(kMinCornerSpeed * kMinCornerSpeed +
                                              2 * braking_decel * std::max(0.0f, ahead - 3)));
            break;
        }
        const size_t at = static_cast<size_t>(((i % n) + n) % n);
        if (const float radius = bend_radius_[at]; radius > 0) {
            const float v_bend = std::max(kMinCornerSpeed, std::sqrt(grip * radius));
            const float v_now =
                std::sqrt(v_bend * v_bend + 2 * braking_decel * std::max(0.0f, ahead - 3));
            limit = std::min(limit, v_now);
        }
        ahead += leg_out_[at];
    }
    return limit;
}

float WaypointDriver::traffic_ahead(VehicleController& car, float speed, float& avoid_side) {
    // Three rays from the front bumper: straight on and a little to each side. Only other
    // bodies count; walls are the path's business.
    avoid_side = 0;
    Rigidbody* own = car.body();
    const Vec3 fwd = car.transform().forward();
    const Vec3 right = car.transform().right();
    const Vec3 origin = car.transform().position() + car.transform().up() * 0.7f + fwd * 2.3f;
    const float range = std::max(8.0f, speed * 1.6f);
    PhysicsWorld& world = engine().physics();
    auto other_car = [&](const Vec3& dir, float& dist, float& other_speed) {
        world.raycast_all(origin, dir, range, traffic_hits_, layer_bit(kVehicleLayer));
        for (const RaycastHit& hit : traffic_hits_) {
            if (hit.rigidbody == own) continue;
            if (!hit.rigidbody || hit.rigidbody->is_kinematic) return false;
            dist = hit.distance;
            other_speed = glm::dot(hit.rigidbody->velocity(), fwd);
            return true;
        }
        return false;
    };
    float limit = kInfinity;
    float d = 0, v_other = 0;
    const bool centre = other_car(fwd, d, v_other);
    float dl = range, dr = range, tmp = 0;
    const bool left = other_car(glm::normalize(fwd - right * 0.3f), dl, tmp);
    const bool right_hit = other_car(glm::normalize(fwd + right * 0.3f), dr, tmp);
    if (centre) {
        // Keep a gap that shrinks with the closing speed; never aim slower than a crawl.
        const float gap = std::max(0.0f, d - 4.0f);
        limit = std::max(kMinCornerSpeed, v_other + gap * 0.6f);
        avoid_side = dl >= dr ? -1.0f : 1.0f;
    } else if (left || right_hit) {
        avoid_side = dl < dr ? 1.0f : -1.0f;
    }
    return limit;
}

void WaypointDriver::look_beside(VehicleController& car) {
    beside_left_m_ = beside_right_m_ = 0;
    const Transform& t = car.transform();
    const BoxCollider* box = nullptr;
    for (Transform* c : t.children()) {
        if (c->object().name() == "Body") box = c->object().get<BoxCollider>();
    }
    // At a height every car's body box spans, from the lowest to the tallest.
    const Vec3 centre = t.position() + t.up() * 0.42f;
    float half_length = 2.0f;
    if (box) {
        const Vec3 scale = box->transform().lossy_scale();
        half_length = 0.5f * box->size.z * scale.z;
        if (half_width_m_ < 0) half_width_m_ = 0.5f * box->size.x * scale.x;
    }
    if (half_width_m_ < 0) half_width_m_ = 0.9f;
    Rigidbody* own = car.body();
    PhysicsWorld& world = engine().physics();
    const Vec3 fwd = t.forward();
    const Vec3 right = t.right();
    // Out of each flank at its front, middle and back: a car overlapping it anywhere along its
    // length shows.
    for (float along : {0.9f, 0.0f, -0.9f}) {
        const Vec3 from = centre + fwd * (along * half_length);
        for (float side : {-1.0f, 1.0f}) {
            world.raycast_all(from, right * side, half_width_m_ + kBesideLook, traffic_hits_,
                              layer_bit(kVehicleLayer));
            for (const RaycastHit& hit : traffic_hits_) {
                if (hit.rigidbody == own || !hit.rigidbody || hit.rigidbody->is_kinematic) {
                    continue;
                }
                const float gap = std::max(0.01f, hit.distance - half_width_m_);
                float& seen = side > 0 ? beside_right_m_ : beside_left_m_;
                seen = seen > 0 ? std::min(seen, gap) : gap;
            }
        }
    }
}

void WaypointDriver::drive(VehicleController& car, float dt) {
    const Vec3 pos = car.transform().position();
    const float v = car.forward_speed_ms();
    const float speed = std::max(0.0f, v);

    // Speed to aim for: the straight-line target, the bends ahead, and the traffic. Looking
    // ahead (a walk along the path and three rays) is planned every other step: 25 times a
    // second is quicker than any driver, and the steering below still follows every step.
    if (plan_countdown_-- <= 0) {
        plan_countdown_ = kPlanEverySteps - 1;
        planned_limit_ms_ = corner_speed_limit(speed);
        planned_avoid_side_ = 0;
        if (avoid_traffic) {
            planned_limit_ms_ =
                std::min(planned_limit_ms_, traffic_ahead(car, speed, planned_avoid_side_));
            if (distance_along_path() < keep_clear_for_m) {
                look_beside(car);
            } else {
                beside_left_m_ = beside_right_m_ = 0;
            }
        }
    }
    float desired = std::min(target_speed_kmh / 3.6f * skill, car.top_speed_ms() * 0.97f);
    desired = std::min(desired, planned_limit_ms_);
    const float avoid_side = planned_avoid_side_;
    lane_offset_m_ = move_towards(lane_offset_m_, avoid_side * kMaxLaneOffset, 2.0f * dt);
    if (avoid_traffic && (beside_left_m_ > 0 || beside_right_m_ > 0)) {
        // A car alongside: no nearer to it than the line the car is on now (the pursuit point
        // shifted to the car's own offset from the path), and a little away when it is close.
        const Vec3 dir = direction_at(s_);
        const float beside_m = glm::dot(flat(pos - point_at(s_)), Vec3(dir.z, 0, -dir.x));
        if (beside_right_m_ > 0) {
            const float hold = beside_m - std::max(0.0f, kBesideGap - beside_right_m_);
            lane_offset_m_ = std::min(lane_offset_m_, hold);
        }
        if (beside_left_m_ > 0) {
            const float hold = beside_m + std::max(0.0f, kBesideGap - beside_left_m_);
            lane_offset_m_ = std::max(lane_offset_m_, hold);
        }
        // Closing in all the same (the other car drifts over, or there is no room to edge into):
        // it lets the other car go, dropping back behind it.
        const float nearest = std::min(beside_left_m_ > 0 ? beside_left_m_ : kInfinity,
                                       beside_right_m_ > 0 ? beside_right_m_ : kInfinity);
        if (nearest < kBesideYield) desired = std::min(desired, speed - 3.0f);
    }

    // Steering: pure pursuit of a point ahead on the (shifted) path.
    const float look = std::max(min_look_ahead_m, speed * look_ahead_time_s);
    Vec3 target = point_at(s_ + look);
    if (lane_offset_m_ != 0) {
        const Vec3 dir = direction_at(s_ + look);
        target += Vec3(dir.z, 0, -dir.x) * lane_offset_m_;
    }
    const Vec3 local = car.transform().inverse_transform_direction(target - pos);
    const float alpha = std::atan2(local.x, local.z);
    const float dist = std::max(1.0f, glm::length(Vec3(local.x, 0, local.z)));
    float steer_deg = glm::degrees(std::atan(2.0f * car.wheelbase_m() * std::sin(alpha) / dist));
    if (std::abs(alpha) > glm::radians(95.0f)) {
        // Facing the wrong way: full lock round, slowly.
        steer_deg = alpha > 0 ? 90.0f : -90.0f;
        desired = std::min(desired, 5.0f);
    }
    car.steer_input = std::clamp(steer_deg / std::max(1.0f, car.steer_limit_deg()), -1.0f, 1.0f);

    desired_speed_ms_ = desired;
    const float err = desired - v;
    if (err > 0.3f) {
        car.throttle_input = std::clamp(0.4f + err * 0.25f, 0.0f, 1.0f);
        car.brake_input = 0;
    } else if (err < -1.0f && v > 2.0f) {
        car.throttle_input = 0;
        car.brake_input = std::clamp(-err * 0.2f, 0.15f, 1.0f);
    } else {
        car.throttle_input = std::clamp(0.25f + err * 0.3f, 0.0f, 1.0f);
        car.brake_input = 0;
    }
    car.handbrake_input = 0;

    // Stuck: the throttle is down but the car is not going anywhere.
    if (car.throttle_input > 0.3f && std::abs(v) < kStuckSpeed) {
        stuck_s_ += dt;
    } else {
        stuck_s_ = std::max(0.0f, stuck_s_ - 2 * dt);
    }
    if (stuck_s_ > kStuckTime) {
        stuck_s_ = 0;
        reversing_s_ = kReverseTime;
        reverse_from_ = pos;
        // Backing up with the wheels turned the other way swings the nose towards the path.
        const float side = std::abs(alpha) > glm::radians(5.0f)
                               ? alpha
                               : glm::dot(car.transform().right(), point_at(s_) - pos);
        reverse_steer_ = side > 0 ? -1.0f : 1.0f;
        ++recoveries_;
        ++strikes_;
        strike_progress_ = progress_;
    }
}

void WaypointDriver::reverse_out(VehicleController& car, float dt) {
    reversing_s_ -= dt;
    car.throttle_input = 0;
    car.brake_input = 1;  // held at a standstill, the brake reverses
    car.handbrake_input = 0;
    car.steer_input = reverse_steer_;
    if (glm::length(flat(car.transform().position() - reverse_from_)) > kReverseDistance) {
        reversing_s_ = 0;
    }
    if (reversing_s_ <= 0) {
        // Stop the backwards roll before driving on, so the throttle does not fight it.
        car.brake_input = 0;
        car.throttle_input = 1;
    }
}

bool WaypointDriver::needs_reset(VehicleController& car, float dt) {
    if (!reset_when_lost) return false;
    upside_down_s_ = car.transform().up().y < 0.3f ? upside_down_s_ + dt : 0.0f;
    lost_s_ = off_path_m_ > lost_distance_m ? lost_s_ + dt : 0.0f;
    if (progress_ - strike_progress_ > kCleanStretch) strikes_ = 0;
    // Going nowhere: not upside down, not stuck as the stuck test sees it, yet no way made.
    if (progress_ > best_progress_ + kMinProgress) {
        best_progress_ = progress_;
        since_progress_s_ = 0;
    } else {
        since_progress_s_ += dt;
    }
    // Recoveries that keep failing: reverse-outs again and again with little way made between
    // them, as when the car is on the wrong side of a barrier.
    const bool failing = strikes_ >= kRecoveriesBeforeReset || since_progress_s_ > kNoProgressTime;
    return upside_down_s_ > kUpsideDownTime || lost_s_ > kLostTime || failing;
}

bool WaypointDriver::spot_is_clear(const Vec3& at, const Vec3& dir, const Rigidbody* own,
                                   float& ground_y) const {
    return put_back_spot_is_clear(engine().physics(), at, dir, own, ground_y);
}

void WaypointDriver::reset_onto_path(VehicleController& car) {
    Rigidbody* rb = car.body();
    if (!rb) return;
    ++resets_;
    // A little ahead of where it was, as a marshal would, else near it, on level ground that is
    // free of walls and cars.
    float s = s_;
    float ground_y = point_at(s_).y;
    for (float ahead : {5.0f, 12.0f, -6.0f, 20.0f, -14.0f, 30.0f, 45.0f}) {
        const float at = path_closed_ ? s_ + ahead : std::clamp(s_ + ahead, 0.0f, length_);
        float y = 0;
        if (spot_is_clear(point_at(at), direction_at(at), rb, y)) {
            s = at;
            ground_y = y;
            break;
        }
    }
    const Vec3 spot = point_at(s);
    put_car_down(*rb, spot, direction_at(s), ground_y);
    upside_down_s_ = lost_s_ = stuck_s_ = reversing_s_ = 0;
    strikes_ = 0;
    since_progress_s_ = 0;
    best_progress_ = progress_;
    segment_ = nearest(spot, true).segment;
}

void WaypointDriver::on_physics_step() {
    VehicleController* car = object().get<VehicleController>();
    if (!car) return;
    if (closed_path != closed_setting_ || !same_points(waypoints, path_)) rebuild_path();
    if (segment_count() == 0 || length_ <= 0) return;
    if (!car->can_control) {
        // Held (a countdown, a result screen): no input, and being held is not being stuck.
        car->throttle_input = car->brake_input = car->steer_input = 0;
        stuck_s_ = reversing_s_ = 0;
        return;
    }
    const float dt = time().delta_time;
    if (WheelCollider* front = car->wheel(WheelPosition::FrontLeft).collider.get()) {
        tyre_grip_ = std::clamp(front->sideways_friction.stiffness, 0.3f, 2.0f);
    }
    track_progress(car->transform().position());
    if (finished_) {
        car->throttle_input = car->brake_input = car->steer_input = 0;
        car->handbrake_input = 1;
        return;
    }
    if (needs_reset(*car, dt)) {
        reset_onto_path(*car);
        return;
    }
    if (reversing_s_ > 0) {
        reverse_out(*car, dt);
        return;
    }
    drive(*car, dt);
}

}  // namespace pitlane

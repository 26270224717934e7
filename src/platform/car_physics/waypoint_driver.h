// WaypointDriver: the computer's driver. Once its car's control is on it follows a path of
// points (closed: a lap; open: it stops at the end) at a target speed scaled by its skill,
// slowing for the bends it sees coming. It keeps going on its own:
//   - steering is pure pursuit of a point a speed-dependent distance ahead on the path, so a
//     car that was pushed off the line or left the road steers back onto it;
//   - a car ahead (a ray from the bumper sees it) makes it ease off and move aside;
//   - off the line (its first `keep_clear_for_m` metres) a car alongside, seen by rays out of
//     its flanks, keeps it from closing in: it holds the line it is on, or edges away, and
//     drops back when the other car comes over all the same, instead of pulling over onto
//     its own line through it;
//   - when it pushes the throttle but does not move (a wall, another car) it reverses out,
//     turning its nose towards the path, and tries again;
//   - a car on its roof, one that stays far from the path, or one whose recoveries keep
//     failing is put back on the path (the last resort, as a race marshal would).
// The same driver drives the player's car as the race autopilot.
#pragma once

#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/physics/physics.h"

namespace pitlane {

class Rigidbody;
class VehicleController;

class WaypointDriver : public Component {
  public:
    // ---- settings ----
    std::vector<Vec3> waypoints;     // world space, in driving order
    bool closed_path = true;         // after the last point comes the first
    float target_speed_kmh = 120;    // speed on the straights
    float skill = 1;                 // scales the speeds it aims for; computer cars drive at 1
    float corner_accel = 7.0f;       // sideways m/s² it plans bends with
    float braking_decel = 6.0f;      // m/s² it plans its braking with
    float look_ahead_time_s = 0.5f;  // pursuit point: this far ahead at the present speed...
    float min_look_ahead_m = 7;      // ...but never nearer than this
    bool avoid_traffic = true;
    float keep_clear_for_m = 0;   // off the line, keeps clear of a car alongside this far
    bool reset_when_lost = true;  // allow the last-resort put-back on the path
    float lost_distance_m = 35;   // farther than this from the path counts as lost

    // Takes the path from the children of `container`, in order.
    void set_path_from_children(SceneObject& container, bool closed);
    void set_path(std::vector<Vec3> points, bool closed);

    // ---- readouts ----
    float path_length() const { return length_; }
    // Metres driven along the path since the driver first took the wheel (backwards counts
    // against it), and the whole laps in it.
    float distance_along_path() const { return progress_ - start_progress_; }
    int laps() const;
    bool finished() const { return finished_; }  // open path: reached its end
    int recoveries() const { return recoveries_; }
    int resets() const { return resets_; }
    float desired_speed_kmh() const { return desired_speed_ms_ * 3.6f; }

    std::string type_name() const override { return "WaypointDriver"; }

  protected:
    void on_physics_step() override;

  private:
    struct Nearest {
        int segment = 0;
        float s = 0;         // distance along the path of the nearest point
        float distance = 0;  // from the car to it
    };

    void rebuild_path();
    int segment_count() const;
    Vec3 point(int i) const;
    Vec3 point_at(float s) const;
    Vec3 direction_at(float s) const;
    float wrap(float s) const;
    Nearest nearest(const Vec3& pos, bool whole_path) const;
    void track_progress(const Vec3& pos);
    float corner_speed_limit(float speed) const;
    float traffic_ahead(VehicleController& car, float speed, float& avoid_side);
    void look_beside(VehicleController& car);
    void drive(VehicleController& car, float dt);
    void reverse_out(VehicleController& car, float dt);
    bool needs_reset(VehicleController& car, float dt);
    bool spot_is_clear(const Vec3& at, const Vec3& dir, const Rigidbody* own,
                       float& ground_y) const;
    void reset_onto_path(VehicleController& car);

    // The path as last prepared, with the distance along it of every point.
    std::vector<Vec3> path_;
    // Reused by every traffic and ground ray; room for a few hits laid in when the driver is
    // made.
    mutable std::vector<RaycastHit> traffic_hits_ = [] {
        std::vector<RaycastHit> v;
        v.reserve(16);
        return v;
    }();
    int plan_countdown_ = 0;        // steps until the next look ahead
    float planned_limit_ms_ = 0;    // speed the bends and the traffic allow
    float planned_avoid_side_ = 0;  // which way to move out for traffic
    bool path_closed_ = true;
    bool closed_setting_ = true;
    std::vector<float> cumulative_;
    std::vector<float> bend_radius_;  // per point: its bend's radius (0: straight on)
    std::vector<float> leg_out_;      // per point: flat length of the leg after it
    float length_ = 0;

    bool started_driving_ = false;
    int segment_ = 0;
    float s_ = 0;
    float progress_ = 0;
    float start_progress_ = 0;
    float off_path_m_ = 0;
    bool finished_ = false;
    float desired_speed_ms_ = 0;
    float tyre_grip_ = 1;      // the car's tyre stiffness, read every step
    float lane_offset_m_ = 0;  // sideways shift of the pursuit point, to pass a car
    float half_width_m_ = -1;  // of its own body, found on the first look beside
    float beside_left_m_ = 0;  // gap to a car alongside on the left; 0: none seen
    float beside_right_m_ = 0;

    float stuck_s_ = 0;      // seconds of throttle without moving
    float reversing_s_ = 0;  // time left in the present reverse-out
    float reverse_steer_ = 0;
    Vec3 reverse_from_{0, 0, 0};
    float upside_down_s_ = 0;
    float lost_s_ = 0;
    int strikes_ = 0;             // recoveries since the last clean stretch of road
    float strike_progress_ = 0;   // progress at the last recovery
    float best_progress_ = 0;     // furthest progress so far...
    float since_progress_s_ = 0;  // ...and the time since it last grew
    int recoveries_ = 0;
    int resets_ = 0;
};

}  // namespace pitlane

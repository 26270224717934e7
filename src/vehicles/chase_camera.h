// ChaseCamera: on the camera object, follows the player's car from behind and above. It looks
// along where the car goes rather than where it points, so a slide or a spin does not swing it
// round; it keeps within a capped distance however fast the car goes; and it stops in front of a
// barrier or any other solid between it and the car (a ray test), so no wall is drawn over the
// road. It never swings round faster than the car itself turns (a slow catch-up aside), and when
// the car is lifted somewhere else (a put-back) it cuts to its new place at once rather than
// sweeping there.
#pragma once

#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace pitlane {
class VehicleController;
}  // namespace pitlane

namespace pitlane::vehicles {

class ChaseCamera : public Component {
  public:
    // Settings (filled by the scene)
    float distance_m = 7.5f;
    float max_distance_m = 8.5f;  // however it lags, never farther behind than this (level)
    float height_m = 2.8f;
    float stiffness = 6;     // how quickly it catches up, per second
    float heading_rate = 4;  // how quickly it swings round to a new direction, per second
    float follow_velocity_above_ms = 3;  // above this speed it looks along the velocity
    // However far behind its heading is, it turns no faster than the car turns (its body or its
    // path), or this rate (degrees a second) when that is more: the slow catch-up after a bend.
    float catch_up_rate_deg = 30;
    float cut_beyond_m = 10;     // a car that moves this much further in a frame than it drives was
                                 // lifted: the camera cuts to it
    float wall_margin_m = 0.4f;  // kept in front of a solid it would stand behind
    std::string type_name() const override { return "ChaseCamera"; }

  protected:
    void on_late_frame() override;

  private:
    Vec3 wanted_heading(const VehicleController& car) const;
    bool placed_ = false;
    Vec3 last_car_pos_{0, 0, 0};
    Vec3 last_wanted_{0, 0, 1};
    float travel_rate_ = 0;           // rad/s
    const void* last_car_ = nullptr;  // only compared: a different player car is a cut too
    Vec3 heading_{0, 0, 1};           // level unit vector the camera looks along
};

}  // namespace pitlane::vehicles

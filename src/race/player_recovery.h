// PlayerRecovery: the marshal for the player's car. A car that has been stuck (pedal down, going
// nowhere), on its side or roof, or off the road for a few seconds is put back on the road of the
// level showing, a little ahead, facing the way of the race, with a short notice; the R key or a
// controller's Y button asks for it at once. The level's centre line comes from its RaceLine.
// It stands back while the player's car has no control (countdown, results) and while the
// autopilot's driver, which has its own put-back, is at the wheel.
#pragma once

#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "race/race_line.h"

namespace pitlane {
class Text;
class VehicleController;
}  // namespace pitlane
namespace pitlane::race {

class RaceLine;

class PlayerRecovery : public Component {
  public:
    // Settings (filled by the scene)
    float stuck_time_s = 3;        // pedal down below 1 m/s this long
    float upside_down_time_s = 2;  // tipped over (up less than 70 degrees from level) this long
    float off_road_time_s = 3;     // this long beyond `off_road_m` from the centre line
    float off_road_m = 11;         // the road's half width is 8 m; the barrier stands at 8.6 m
    float ahead_m = 5;             // put back this far along the road from the nearest point
    float notice_time_s = 2;

    // Wiring (references the scene sets)
    Ref<Text> notice;  // shown for `notice_time_s` after a put-back; may be empty

    int put_backs() const { return put_backs_; }
    // Puts the player's car back now (the key and the button call it).
    bool put_back();

    std::string type_name() const override { return "PlayerRecovery"; }

  protected:
    void on_frame() override;
    void on_physics_step() override;

  private:
    bool watching(VehicleController*& car, RaceLine*& line);
    // Nearest point of the centre line: its segment and the distance to it.
    float distance_to_line(const RaceLine& line, const Vec3& p, size_t& segment) const;

    float stuck_s_ = 0, upside_down_s_ = 0, off_road_s_ = 0;
    float notice_left_s_ = 0;
    int put_backs_ = 0;
    Ref<RaceLine> line_;
    int check_countdown_ = 0;
    bool off_road_far_ = false;
    bool button_held_ = false;  // the key or button is still down from the last put-back
    size_t segment_ = 0;
};

}  // namespace pitlane::race

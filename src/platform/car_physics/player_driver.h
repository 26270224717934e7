// PlayerDriver: drives the player's car from the keyboard ("Horizontal" and "Vertical" axes:
// arrows and WASD; Space brakes
// without ever reversing) and from the scene's on-screen MobileControls,
// whichever is pressed. It acts only while its car is the current player car, and stands back
// while a WaypointDriver on the same car is enabled (the race autopilot).
#pragma once

#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane {

class MobileControls;
class VehicleController;

class PlayerDriver : public Component {
  public:
    bool use_keyboard = true;
    bool use_mobile_controls = true;
    // Keys are all or nothing, so the steering they give builds up while one is held: at a
    // crawl at these rates (full range per second), quick enough for a tap to count and a hold
    // to be sharp; at speed more slowly (`steer_rate_at_speed`, in shares of what the tyres
    // allow per second), so that a tap steers a little and a held key steers further.
    float steer_rate = 9;
    float steer_return_rate = 12;
    float steer_rate_at_speed = 2.8f;
    float slow_steer_below_ms = 6;   // up to here the keys steer at `steer_rate`...
    float fast_steer_above_ms = 20;  // ...from here at `steer_rate_at_speed`; between, a blend
    // At speed full steering asks for more than the tyres can give and only spins the car: the
    // steering the keys and buttons give is held to the lock that makes about this sideways
    // acceleration (m/s²) on a car that does not slip (a real one turns a little less).
    float steer_limit_accel = 11;
    std::string type_name() const override { return "PlayerDriver"; }

    // The share of full steering the keys may ask for at `speed_ms` (1 at a crawl).
    static float steer_input_limit(const VehicleController& car, float speed_ms, float limit_accel);

  protected:
    void on_frame() override;

  private:
    MobileControls* controls();
    float key_share_ = 0;  // the keys' steering as a share of the limit, ramped
    Ref<MobileControls> controls_;
    int next_controls_search_ = 0;  // frame count at which to look for the controls again
};

}  // namespace pitlane

// Scene pieces of the race scene that are not game rules: the racing line each level carries,
// the autopilot that lends the computer's driver to the player's car, a chase camera, and the
// pedal buttons of the on-screen driving controls.
#pragma once

#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace pitlane {
class MobileControls;
}

namespace pitlane::scenes {

// The centre line of a level's track and the speed its computer cars aim for.
class RaceLine : public Component {
  public:
    std::vector<Vec3> centre;
    bool closed = true;
    float target_speed_kmh = 120;
    std::string type_name() const override { return "RaceLine"; }
};

// --autopilot: once a level is showing and the player's car exists, the waypoint driver takes
// the player's car along the level's centre line at `skill` times the computer cars' pace.
class Autopilot : public Component {
  public:
    float skill = 1;
    std::string type_name() const override { return "Autopilot"; }

  protected:
    void on_frame() override;

  private:
    bool attached_ = false;
};

// Follows the player's car from behind and above.
class ChaseCamera : public Component {
  public:
    float distance_m = 7.5f;
    float height_m = 2.8f;
    float stiffness = 6;  // how quickly it catches up, per second
    std::string type_name() const override { return "ChaseCamera"; }

  protected:
    void on_late_frame() override;

  private:
    bool placed_ = false;
};

// One pedal of the on-screen controls: held while a finger or the mouse is down on it.
class PedalButton : public Component {
  public:
    enum class Pedal { Throttle, Brake, Left, Right };
    Pedal pedal = Pedal::Throttle;
    Ref<MobileControls> controls;
    std::string type_name() const override { return "PedalButton"; }

  protected:
    void on_frame() override;

  private:
    bool was_held_ = false;
};

}  // namespace pitlane::scenes

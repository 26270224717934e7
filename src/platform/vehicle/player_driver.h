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

    std::string type_name() const override { return "PlayerDriver"; }

  protected:
    void on_frame() override;

  private:
    MobileControls* controls();
    Ref<MobileControls> controls_;
    int next_controls_search_ = 0;  // frame count at which to look for the controls again
};

}  // namespace pitlane

// DriveStatus: the open map's read-outs: what the player is doing ("standing", "walking",
// "to car", "driving", "flying", "walker"), the car's speed in miles per hour and, in the air,
// its altitude. Texts are rewritten only when they change.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane {
class Text;
}  // namespace pitlane
namespace pitlane::vehicles {

class PhysicsCharacterController;
class ThirdPersonUserControl;

class DriveStatus : public Component {
  public:
    // Wiring (references the scene sets)
    Ref<Text> state;
    Ref<Text> speed;
    Ref<Text> altitude;
    Ref<PhysicsCharacterController> driver;
    Ref<ThirdPersonUserControl> walker;  // "walker" while it has the controls

    std::string type_name() const override { return "DriveStatus"; }

    // What the state text shows now.
    const char* state_name() const;

  protected:
    void on_late_frame() override;

  private:
    bool walker_has_controls() const;
    int shown_mph_ = -1;
    int shown_altitude_ = -2;
};

}  // namespace pitlane::vehicles

// PlayerSwitch: Tab (or the controller's right shoulder button) hands the controls from
// the driver figure to the walker and back. The walker's user control runs only while it has
// them, and the camera target follows whoever has them.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::vehicles {

class CamTarget;
class PlayerTracker;
class ThirdPersonUserControl;

class PlayerSwitch : public Component {
  public:
    // Wiring (references the scene sets)
    Ref<ThirdPersonUserControl> walker;
    Ref<PlayerTracker> tracker;  // follows the driver figure while it has the controls
    Ref<CamTarget> camTarget;

    std::string type_name() const override { return "PlayerSwitch"; }

    void toggle();
    bool walking() const;

  protected:
    void on_first_frame() override;
    void on_frame() override;

  private:
    bool shoulder_held_ = false;
};

}  // namespace pitlane::vehicles

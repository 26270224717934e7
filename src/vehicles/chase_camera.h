// ChaseCamera: on the camera object, follows the player's car from behind and above.
#pragma once

#include <string>

#include "platform/engine/core/object.h"

namespace pitlane {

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

}  // namespace pitlane

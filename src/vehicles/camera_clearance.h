// CameraClearance: keeps the map's cameras out of the car the camera target sits in. Whatever
// a camera's own rule puts it (a short orbit, a pinch, the chase camera swinging round at a
// standstill), after every camera has moved this one moves the active ones that ended up
// inside the car's body box (grown by `margin`) out to its surface, straight away from the
// box's centre, or level with it when that way is down (through the floor it would end under
// the road). On foot, or for a target outside any car, it does nothing.
#pragma once

#include <vector>

#include "platform/engine/core/object.h"

namespace pitlane::vehicles {

class CamTarget;

class CameraClearance : public Component {
  public:
    std::vector<Ref<SceneObject>> cameras;
    Ref<CamTarget> camTarget;  // its target, seated, hangs under the car's root
    float margin = 0.6f;       // metres kept between a camera and the body box

    std::string type_name() const override { return "CameraClearance"; }

  protected:
    void on_late_frame() override;
};

}  // namespace pitlane::vehicles

// CamTarget: a point that follows its target with exponential smoothing; cameras aim at it.
#pragma once

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace pitlane::vehicles {

class CamTarget : public Component {
  public:
    // Settings (filled by the scene)
    float camSpeed = 6;

    // Wiring (references the scene sets)
    Ref<SceneObject> target;

    // State (written by this component; read by tests)
    Vec3 lerpPos{0, 0, 0};  // the last step

    std::string type_name() const override { return "CamTarget"; }

  protected:
    void on_late_frame() override;
};

}  // namespace pitlane::vehicles

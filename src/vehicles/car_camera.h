// CarCamera: rigid chase camera at a fixed height above and distance behind a target, looking
// a little ahead of it.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::vehicles {

class CarCamera : public Component {
  public:
    // Settings (filled by the scene)
    float cameraHeight = 0;
    float cameraDistance = 0;
    float targetOffset = 0;

    // Wiring (references the scene sets)
    Ref<SceneObject> cameraTarget;

    std::string type_name() const override { return "CarCamera"; }

  protected:
    void on_late_frame() override;
};

}  // namespace pitlane::vehicles

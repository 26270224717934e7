// LookAt: turns its object to face a target every frame. No scene of ours places it; it is
// there for a prop that must keep facing something.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::vehicles {

class LookAt : public Component {
  public:
    // Wiring (references the scene sets)
    Ref<SceneObject> target;

    std::string type_name() const override { return "LookAt"; }

  protected:
    void on_frame() override;
};

}  // namespace pitlane::vehicles

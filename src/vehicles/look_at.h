// LookAt: turns its object to face a target every frame.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::vehicles {

class LookAt : public Component {
  public:
    Ref<SceneObject> target;

    std::string type_name() const override { return "LookAt"; }

  protected:
    void on_frame() override;
};

}  // namespace pitlane::vehicles

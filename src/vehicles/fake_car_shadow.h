// FakeCarShadow: keeps a flat shadow object on the road under a car, turned with it.
#pragma once

#include "platform/engine/core/layers.h"
#include "platform/engine/core/object.h"

namespace pitlane::vehicles {

class FakeCarShadow : public Component {
  public:
    // Settings (filled by the scene)
    float maxDistance = 100;
    LayerMask roadLayer = 0;
    float offset = 0.5f;  // above the road

    // Wiring (references the scene sets)
    Ref<SceneObject> car;
    Ref<SceneObject> shadow;

    std::string type_name() const override { return "FakeCarShadow"; }

  protected:
    void on_frame() override;
};

}  // namespace pitlane::vehicles

// PlayerTracker: points a CamTarget at the driver character, or at its car while it is seated.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::vehicles {

class CamTarget;
class PhysicsCharacterController;

class PlayerTracker : public Component {
  public:
    // Wiring (references the scene sets)
    Ref<CamTarget> camTarget;
    Ref<PhysicsCharacterController> playerController;

    std::string type_name() const override { return "PlayerTracker"; }

  protected:
    void on_frame() override;
};

}  // namespace pitlane::vehicles

// PlayerAnimation: the driver figure seated in a race car of the vehicle package. It turns the
// steering animation with the car's steering input and, in the animator's IK pass, pins both
// hands to the two hand objects on the steering wheel.
#pragma once

#include "platform/engine/animation/animation.h"
#include "platform/engine/core/object.h"

namespace pitlane::vehicles {

class PlayerAnimation : public Component, public AnimatorIkReceiver {
  public:
    // Wiring (references the scene sets)
    Ref<SceneObject> rightHandObj;
    Ref<SceneObject> leftHandObj;
    Ref<SceneObject> player;

    // State (written by this component; read by tests)
    Ref<Animator> animator;  // on `player`, found when created

    std::string type_name() const override { return "PlayerAnimation"; }

    void on_animator_ik(int layer) override;

  protected:
    void on_create() override;
    void on_frame() override;
};

}  // namespace pitlane::vehicles

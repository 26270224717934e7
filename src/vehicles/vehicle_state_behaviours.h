// The driver figure's animator state behaviours: getting in, sitting inside, getting out, and
// the states that move without root motion. Each finds the PhysicsCharacterController on the
// animator's object when its state is entered.
#pragma once

#include "platform/engine/animation/animation.h"

namespace pitlane::vehicles {

class PhysicsCharacterController;

class GetInVehicle : public StateBehaviour {
  public:
    void on_state_enter(Animator& a, const AnimatorStateInfo&, int) override;
    void on_state_update(Animator& a, const AnimatorStateInfo&, int) override;

  private:
    PhysicsCharacterController* controller_ = nullptr;
};

class InsideVehicle : public StateBehaviour {
  public:
    void on_state_enter(Animator& a, const AnimatorStateInfo&, int) override;
};

class GetOutVehicle : public StateBehaviour {
  public:
    void on_state_enter(Animator& a, const AnimatorStateInfo&, int) override;
    void on_state_exit(Animator& a, const AnimatorStateInfo&, int) override;

  private:
    PhysicsCharacterController* controller_ = nullptr;
};

class RootMotionOff : public StateBehaviour {
  public:
    // Settings (filled by the scene)
    float ColliderTestTime = 0;
    void on_state_enter(Animator& a, const AnimatorStateInfo&, int) override;
    void on_state_exit(Animator& a, const AnimatorStateInfo&, int) override;
};

}  // namespace pitlane::vehicles

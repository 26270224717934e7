// Paraglider: raises the paraglider of a car (animator boolean "Rise") above 5 mph.
#pragma once

#include "platform/engine/animation/animation.h"
#include "platform/engine/core/object.h"

namespace pitlane::vehicles {

class CarMotor;

class Paraglider : public Component {
  public:
    // Wiring (references the scene sets)
    Ref<Animator> paraglider;

    // State (written by this component; read by tests)
    Ref<CarMotor> carMotor;  // the motor on the same object, found at start

    std::string type_name() const override { return "Paraglider"; }

  protected:
    void on_first_frame() override;
    void on_frame() override;
};

}  // namespace pitlane::vehicles

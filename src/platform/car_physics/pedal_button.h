// PedalButton: one pedal of the on-screen driving controls, on a UI element. Held while a finger
// or the mouse is down on it; passes the changes on to its MobileControls.
#pragma once

#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane {

class MobileControls;

class PedalButton : public Component {
  public:
    enum class Pedal { Throttle, Brake, Left, Right };
    Pedal pedal = Pedal::Throttle;
    Ref<MobileControls> controls;
    std::string type_name() const override { return "PedalButton"; }

  protected:
    void on_frame() override;

  private:
    bool was_held_ = false;
};

}  // namespace pitlane

// vx_DesactiveInTime: hides its object a while after it was shown, optionally fading its image.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::minigame {

class vx_DesactiveInTime : public Component {
  public:
    // Settings (filled by the scene)
    float Time = 1;  // seconds
    bool FadeImage = false;

    std::string type_name() const override { return "vx_DesactiveInTime"; }

  protected:
    void on_enable() override;

  private:
    TimedRoutine Run();
};

}  // namespace pitlane::minigame

// vx_AutoRotate: spins its object about the world z axis.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::minigame {

class vx_AutoRotate : public Component {
  public:
    // Settings (filled by the scene)
    float Speed = 10;  // degrees per second

    // State (written by this component; read by tests)
    Ref<Transform> m_Xform;

    std::string type_name() const override { return "vx_AutoRotate"; }

  protected:
    void on_enable() override;

  private:
    TimedRoutine Spin();
};

}  // namespace pitlane::minigame

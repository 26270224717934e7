// vx_CameraTil: leans the view towards the side the player slides to, and nods it briefly after
// every side change.
#pragma once

#include "minigame/vx_global_events.h"
#include "platform/engine/core/object.h"

namespace pitlane::minigame {

class vx_PlayerController;

class vx_CameraTil : public Component {
  public:
    // Settings (filled by the scene)
    float smooth = 4;
    float tiltAngle = 6;  // degrees
    float m_time = 0.2f;  // seconds of the dip
    float DelayDown = 0.4f;
    float DownAmount = 8;  // degrees

    // State (written by this component; read by tests)
    Ref<Transform> m_Xform;
    Ref<vx_PlayerController> PlayerC;

    void OnChange(const Glintcube::vx_GlobalEvents::OnChangeSide&);
    TimedRoutine FallEffect();

    std::string type_name() const override { return "vx_CameraTil"; }

  protected:
    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void on_frame() override;
};

}  // namespace pitlane::minigame

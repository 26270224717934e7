// vx_CameraController: the follow rig. Trails the player, rolls the view so that the player's
// face is "down" on screen, holds briefly after a side change and widens the view during slow
// motion. Outside a run it drifts back to its starting pose.
#pragma once

#include "minigame/vx_global_events.h"
#include "platform/engine/core/object.h"

namespace pitlane {
class Camera;
}  // namespace pitlane
namespace pitlane::minigame {

class vx_ChangerManager;

class vx_CameraController : public Component {
  public:
    // Settings (filled by the scene)
    float LerpFollow = 7;
    float LerpRot = 10;
    float RateChange = 0.05f;  // seconds of hold after a side change
    float FoVTarget = 160;     // degrees during slow motion
    float distance = 0;        // rig z minus player z

    // Wiring (references the scene sets)
    Ref<Transform> Target;

    // State (written by this component; read by tests)
    Ref<vx_ChangerManager> ChangerManager;
    float verticalDif = 0;  // rig y minus player y
    float RateWaitFollow = 0;
    float RateWaitRot = 0;
    Ref<Camera> m_Camera;
    float DefaultFoV = 60;
    bool inZoom = false;
    Vec3 defaultPosition{0, 0, 0};
    Vec3 defaultRotation{0, 0, 0};
    bool isPlay = false;

    void OnStartPlay(const Glintcube::vx_GlobalEvents::OnStartPlay&) { isPlay = true; }
    void OnFail(const Glintcube::vx_GlobalEvents::OnFailGame&) { isPlay = false; }
    void OnSlowMo(const Glintcube::vx_GlobalEvents::OnSlowMotion& e);
    void OnChange(const Glintcube::vx_GlobalEvents::OnChangeSide&);
    void Follow();
    void ZoomControl();
    TimedRoutine DoZoomEffect(float duration);
    void SetVerticalDif(Vec3& position) const;
    float GetRotAngle() const;

    std::string type_name() const override { return "vx_CameraController"; }

  protected:
    void on_create() override;
    void on_enable() override;
    void on_disable() override;
    void on_late_frame() override;
};

}  // namespace pitlane::minigame

// vx_PlayerController: the block on the tunnel's faces. The outer thirds of the screen slide it
// across its face, the middle third flips it to the opposite face; it is held still until its
// start animation has played, and switched off by a crash.
#pragma once

#include "minigame/singleton.h"
#include "minigame/vx_global_events.h"
#include "minigame/vx_player_scale.h"

namespace pitlane {
class Animator;
}  // namespace pitlane

namespace pitlane::minigame {

class vx_PlayerController : public Singleton<vx_PlayerController> {
  public:
    static constexpr const char* kClassName = "vx_PlayerController";
    // Settings (filled by the scene)
    float MoveSpeed = 2;  // distance per frame at time scale 1
    float FlipLerp = 6;   // units per second onto a new face's plane
    Vec2 HorizontalClamp{-1, 1};
    Vec2 VerticalClamp{-1, 1};
    bool UseScale = true;

    // State (written by this component; read by tests)
    vx_PlayerScale m_Scale;
    Ref<Transform> m_Xform;
    float MoveDirection = 0;  // -1, 0 or +1
    bool CanControll = false;
    Ref<vx_ChangerManager> ChangerManager;
    float buttonRate = 0;  // game time before which the middle third cannot flip again
    bool isRegister = false;
    Ref<Animator> m_Anim;

    float MovementValue() const { return MoveDirection; }

    void InitSequence();
    TimedRoutine WaitInit();
    void MoveControl();
    void Move();
    void ClampPosition();
    void Flip();
    void DoChanger(bool smooth);
    void SetYOffSet(float v);
    TimedRoutine SetYOffSetSmooth(float v);
    void ChangeScaleState(vx_PlayerScale::State state);
    TimedRoutine ChangeScaleStateIE(vx_PlayerScale::State state);

    void OnStartPlay(const Glintcube::vx_GlobalEvents::OnStartPlay&);
    void OnFailGame(const Glintcube::vx_GlobalEvents::OnFailGame&);
    void OnPoint(const Glintcube::vx_GlobalEvents::OnPoint&);
    void OnChangeSide(const Glintcube::vx_GlobalEvents::OnChangeSide& e);

    std::string type_name() const override { return kClassName; }

  protected:
    void on_instance_create() override;
    void on_first_frame() override;
    void on_enable() override;
    void on_instance_destroy() override;
    void on_frame() override;
};

}  // namespace pitlane::minigame

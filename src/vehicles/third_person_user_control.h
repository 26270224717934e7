// ThirdPersonUserControl: turns the "Horizontal" and "Vertical" axes (the keys or a game
// controller's left stick) into a movement relative to the main camera and hands it to the
// ThirdPersonCharacter on the same object every physics step.
#pragma once

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace pitlane::vehicles {

class ThirdPersonCharacter;

class ThirdPersonUserControl : public Component {
  public:
    static constexpr const char* kNoCamera = "请设置主角的摄像机Tag为MainCamera";

    // State (written by this component; read by tests)
    Ref<ThirdPersonCharacter> m_Character;
    Ref<SceneObject> m_CamTrans;
    Vec3 m_CamForward{0, 0, 0};
    Vec3 moveVec3{0, 0, 0};

    std::string type_name() const override { return "ThirdPersonUserControl"; }

  protected:
    void on_first_frame() override;
    void on_physics_step() override;
};

}  // namespace pitlane::vehicles

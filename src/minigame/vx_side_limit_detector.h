// vx_SideLimitDetector: a trigger in a corner between two faces. While the player stands in it,
// pushing towards the neighbouring face (the outer third of the screen) moves it there.
#pragma once

#include "minigame/level_sides.h"
#include "platform/engine/core/object.h"

namespace pitlane::minigame {

class vx_ChangerManager;

class vx_SideLimitDetector : public Component {
  public:
    // Settings (filled by the scene)
    LevelSides RightChange = LevelSides::Right;  // entered pushing right while on LeftChange
    LevelSides LeftChange = LevelSides::Down;    // entered pushing left while on RightChange
    Color m_GizmoColor = Color::white();         // editor drawing only
    bool DrawGizmo = false;                      // editor drawing only

    // State (written by this component; read by tests)
    Ref<vx_ChangerManager> CM;

    std::string type_name() const override { return "vx_SideLimitDetector"; }
    // One physics step's worth of the player standing inside.
    void HandleStay();

  protected:
    void on_create() override;
    void on_trigger_stay(Collider& other) override;
};

}  // namespace pitlane::minigame

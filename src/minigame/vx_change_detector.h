// vx_ChangeDetector: a trigger that moves the player onto `Side` when it runs through.
#pragma once

#include "minigame/level_sides.h"
#include "platform/engine/core/object.h"

namespace pitlane::minigame {

class vx_ChangeDetector : public Component {
  public:
    // Settings (filled by the scene)
    LevelSides Side = LevelSides::Up;
    bool DrawGizmo = false;  // editor drawing only

    std::string type_name() const override { return "vx_ChangeDetector"; }

  protected:
    void on_trigger_enter(Collider& other) override;
};

}  // namespace pitlane::minigame

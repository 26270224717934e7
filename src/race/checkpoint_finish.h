// CheckpointFinish: the finish trigger. When the player's car enters it, the player's position
// text decides first, second or third place for the level's race controller.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::race {

class LevelManager;

class CheckpointFinish : public Component {
  public:
    // State (written by this component; read by tests)
    Ref<LevelManager> levelmanager;  // among the trigger's parents, found when created
    bool firstWin = false;
    bool twoWin = false;
    bool losegame = false;

    std::string type_name() const override { return "CheckpointFinish"; }

  protected:
    void on_create() override;
    void on_trigger_enter(Collider& other) override;
};

}  // namespace pitlane::race

// PositionManager: one checkpoint of the chain that any car moves on (it follows the leading
// car). While active it writes the player's position text, such as 3/1st, every physics step;
// the finish trigger reads that text.
#pragma once

#include <array>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/ui/text.h"

namespace pitlane::race {

class RaceProgress;

class PositionManager : public Component {
  public:
    // Wiring (references the scene sets)
    Ref<Transform> Player;  // taken from the current player car when not yet known
    std::array<Ref<SceneObject>, 2> AI;
    Ref<Text> Player_posText;  // its object must be named "PlayerPosition"
    Ref<Text> ai_1_posText, ai_2_posText;
    Ref<SceneObject> NextCheckPoint;
    Ref<RaceProgress> progress;  // the level's; may be empty (then distances alone rank)

    // State (written by this component; read by tests)
    std::vector<float> car_position = std::vector<float>(3);  // its length is the "3" in 3/1st
    float PlayerPosition = 0, aiPlayerPosition1 = 0, aiPlayerPosition2 = 0;
    int currentpos = 0, aicurrentpos1 = 0, aicurrentpos2 = 0;  // places 1 to 3

    std::string type_name() const override { return "PositionManager"; }

  protected:
    void on_physics_step() override;
    void on_trigger_enter(Collider& other) override;
};

}  // namespace pitlane::race

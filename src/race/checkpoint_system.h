// CheckpointSystem: one checkpoint of the player's chain. Passing it moves the chain on; while
// it is the active one it ranks the three cars by straight-line distance for the labels.
#pragma once

#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/ui/text.h"

namespace pitlane::race {

class RaceProgress;

class CheckpointSystem : public Component {
  public:
    // Wiring (references the scene sets)
    Ref<Transform> aiCar01, aiCar02;
    Ref<Text> CarplayerText;              // 1/3, 2/3 or 3/3
    Ref<WorldText> Car01Text, Car02Text;  // 1st, 2nd or 3rd over the computer cars
    Ref<SceneObject> NextCheckPoint;
    Ref<RaceProgress> progress;  // the level's; may be empty (then distances alone rank)

    // State (written by this component; read by tests)
    std::vector<float> DistanceArrays = std::vector<float>(3);  // work array, three distances
    Ref<Transform> PlayerCar;  // taken from the current player car when not yet known
    float First = 0, Second = 0, Three = 0;

    std::string type_name() const override { return "CheckpointSystem"; }

  protected:
    void on_first_frame() override;
    void on_frame() override;
    void on_trigger_enter(Collider& other) override;
};

}  // namespace pitlane::race

// LevelSaveSystem: in the race scene, switches on the layout of the level stored in "Level_ID"
// when the scene starts; the result menu's buttons go on to the next level or back to the
// garage, behind the ad manager's loading screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"
#include "state/names.h"

namespace pitlane::race {

class LevelSaveSystem : public Component {
  public:
    // Settings (filled by the scene)
    std::string garageName{names::kGarageScene};

    // Wiring (references the scene sets)
    std::vector<Ref<SceneObject>> _Levels;  // the layout of each race level, in level order

    TimedRoutine StartLevelLayout();

    // Result menu buttons.
    void Continue();  // the next level, or the garage after the last one
    void ExitWin();   // the garage, with the next level stored
    void Retry();     // the garage
    void Exit();      // the garage

    std::string type_name() const override { return "LevelSaveSystem"; }

  protected:
    void on_first_frame() override;

  private:
    void load_garage();
    std::shared_ptr<SceneLoad> async_;  // when there is no ad manager to keep it
};

}  // namespace pitlane::race

// LevelSelectScane: the level selection screen in the garage. It records how many race levels
// exist, keeps the first one unlocked, hides the lock icons of unlocked levels and loads the
// race scene for a chosen unlocked level, or a free-drive scene by its build position.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "state/names.h"

namespace pitlane::race {

class LevelSelectScane : public Component {
  public:
    // Settings (filled by the scene)
    std::string _Scenename{names::kRaceScene};  // the race scene

    // Wiring (references the scene sets)
    std::vector<Ref<SceneObject>> lock_Icons;  // one per race level, in level order
    Ref<SceneObject> loadingScreen;            // this screen's own loading overlay

    // State (written by this component; read by tests)
    int _currentlevel = 0;             // the unlocked count read at start
    std::shared_ptr<SceneLoad> async;  // the scene load in progress

    void LoadLevel(int id);
    // A free-drive scene by its build position, behind the ad manager's loading screen.
    void OpenWorldLoadLevel(int id);

    std::string type_name() const override { return "LevelSelectScane"; }

  protected:
    void on_create() override;
    void on_first_frame() override;
};

}  // namespace pitlane::race

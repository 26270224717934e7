// LevelSaveSystem: in the race scene, switches on the layout of the level stored in "Level_ID"
// when the scene starts.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace pitlane {

class LevelSaveSystem : public Component {
public:
    std::string garageName = "0bMainMenu";
    std::vector<Ref<SceneObject>> _Levels;  // the layout of each race level, in level order

    TimedRoutine StartLevelLayout();

    std::string type_name() const override { return "LevelSaveSystem"; }

protected:
    void on_first_frame() override;
};

}  // namespace pitlane

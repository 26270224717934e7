// vx_Obstacle: one variant of an obstacle group. In the PickUp mode it places a pick-up on a
// free spot of a wall or the ceiling the first time it shows.
#pragma once

#include <vector>

#include "minigame/level_sides.h"
#include "platform/engine/core/object.h"

namespace pitlane::minigame {

class vx_ObstacleRoot;

class vx_Obstacle : public Component {
  public:
    // Settings (filled by the scene)
    int ID = 0;
    float ExtraSpaceTime = 0;  // extra spawn delay after this variant, tenths of a second
    bool UseSecuence = false;
    std::vector<int> Secuence;  // follow-up variant IDs
    int Possibilities = 2;      // a follow-up happens one time in this many
    bool ApplyRejects = false;
    std::vector<int> Rejects;  // IDs never shown right after this one

    // State (written by this component; read by tests)
    Ref<vx_ObstacleRoot> m_Root;
    Vec3 InstancePosition{0, 0, 0};
    Ref<SceneObject> cacheObject;

    // Chooses a spot for the pick-up; false when 12 tries found none free.
    bool CalculatePosition();
    LevelSides GetRandomSide();

    std::string type_name() const override { return "vx_Obstacle"; }

  protected:
    void on_first_frame() override;
    void on_enable() override;
};

}  // namespace pitlane::minigame

// vx_ObstacleRoot: one obstacle group. It runs down the tunnel at the level's speed, shows one of
// its variants, and goes back to the pool once it has passed the camera.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/object.h"

namespace pitlane {
class Camera;
}  // namespace pitlane
namespace pitlane::minigame {

class vx_Obstacle;
class vx_GameManager;
class vx_ObstaclesManager;

class vx_ObstacleRoot : public Component {
  public:
    // Settings (filled by the scene)
    Vec2 HorizontalLimit{-1, 1};  // x of the left and right walls
    Vec2 VerticalLimit{-1, 1};    // y of the floor and the ceiling
    std::string explosion;        // crash effect template
    std::string ItemPrefab;       // pick-up template without the pool
    float distance = 0;           // z from the main camera

    // Wiring (references the scene sets)
    Ref<SceneObject> PickupEffect;
    std::vector<Ref<vx_Obstacle>> AllObstacles;

    // State (written by this component; read by tests)
    bool PassPlayer = false;
    Ref<vx_GameManager> m_GameManager;
    Ref<vx_ObstaclesManager> OM;
    Ref<vx_Obstacle> ActiveObstacle;

    vx_Obstacle* TheObstacle() const { return ActiveObstacle.get(); }
    void DesactiveAll();
    void SelectObstacle();
    void OnPickUp(Transform& item);
    void Move();
    void CalculateDistance();
    void CalculateWhenPass();
    void DoExplosion(Transform& target);
    void Destroy();

    std::string type_name() const override { return "vx_ObstacleRoot"; }

  protected:
    void on_create() override;
    void on_enable() override;
    void on_frame() override;

  private:
    std::vector<vx_Obstacle*> variants_;  // SelectObstacle's work list, reused
    Ref<Camera> camera_;                  // the main camera, looked up when it is gone
};

}  // namespace pitlane::minigame

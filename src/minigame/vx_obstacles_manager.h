// vx_ObstaclesManager: the spawner. Sends obstacle groups down the tunnel from a pool, picks
// which variant of each group shows (never the one just shown, minus its rejects, sometimes a
// scripted follow-up), and hands out the pooled pick-ups.
#pragma once

#include <string>
#include <vector>

#include "minigame/singleton.h"
#include "minigame/vx_global_events.h"

namespace pitlane::minigame {

class vx_Obstacle;
class vx_GameManager;

class vx_ObstaclesManager : public Singleton<vx_ObstaclesManager> {
  public:
    static constexpr const char* kClassName = "vx_ObstaclesManager";
    // Settings (filled by the scene)
    bool StartObstacles = true;
    bool UsePoolMethod = true;
    float SpeedMultiplier = 2;
    int SpaceBetweenSecuences = 4;          // saved mode Free
    int SpaceBetweenSecuencesInfinity = 4;  // any other saved mode
    int maxObstacles = 5;                   // the pool holds twice this
    float maxWaitBetweenObstacles = 2;
    float maxWaitBetweenObstaclesInfinity = 2;
    int ProgresivePointsPerObstacles = 5;
    std::vector<std::string> ObstaclePrefabs;  // group templates
    std::string ItemPrefab;                    // pick-up template

    // Wiring (references the scene sets)
    Ref<Transform> SpawnObtacles;
    Ref<Transform> ItemParent;

    // State (written by this component; read by tests)
    Ref<vx_Obstacle> LastObstacle;
    bool isGameOver = true;
    int Score = 0;
    std::vector<int> SecuenceArray;
    int CurrentSecuence = 0;
    bool isInSecuence = false;
    int DefaultSpaceBetwwenSecuences = 0;
    std::vector<Ref<SceneObject>> PoolArray;
    int CurrenPoolObject = 0;
    std::vector<Ref<SceneObject>> PoolItemArray;
    int CurrenItemObject = 0;
    Ref<vx_GameManager> m_GameManager;
    int groups_spawned = 0;  // groups sent this visit (the benchmark reads it)

    int LastObstacleID() const;
    bool CanSecuence() const { return CurrentSecuence <= DefaultSpaceBetwwenSecuences; }

    int SelectNext(const std::vector<vx_Obstacle*>& all);
    void GetNextSecuence(int& result, const std::vector<vx_Obstacle*>& all);
    void GetNextNormal(int& result, const std::vector<vx_Obstacle*>& all);
    SceneObject* GetItem();
    void SetLastObstacle(vx_Obstacle* obstacle);
    void RemoveAllObstacles();
    TimedRoutine SpawnSecunce();
    // The pause between two groups after the last choice.
    float SpawnWait() const;

    void OnStartPlay(const Glintcube::vx_GlobalEvents::OnStartPlay&);
    void OnFailGame(const Glintcube::vx_GlobalEvents::OnFailGame&);
    void OnPoint(const Glintcube::vx_GlobalEvents::OnPoint& e);

    std::string type_name() const override { return kClassName; }

  protected:
    void on_instance_create() override;
    void on_first_frame() override;
    void on_enable() override;
    void on_disable() override;

  private:
    void prepare_pooled(SceneObject& pooled);
    std::vector<int> candidates_;  // GetNextNormal's work list, reused
};

}  // namespace pitlane::minigame

/*
 * Feeds obstacle groups into the tunnel during a run and decides which variant a group shows. With
 * UsePoolMethod set, the pools are filled on the first frame; OnStartPlay then clears the tunnel
 * and starts the SpawnSecunce routine, which sends the pooled groups in turn until OnFailGame
 * stops it. SelectNext judges by LastObstacle, so SetLastObstacle has to record a choice before
 * the next one is made. OnPoint feeds both halves: the score shortens the pause between groups,
 * and the countdown in CurrentSecuence decides when a follow-up may be drawn.
 */
#include "minigame/vx_obstacles_manager.h"

#include <algorithm>

#include "minigame/vx_game_manager.h"
#include "minigame/vx_obstacle.h"
#include "minigame/vx_obstacle_root.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "state/key_masters.h"

namespace pitlane::minigame {

using namespace Glintcube;

// With no saved mode, the default 1 counts as not Free. The threshold is relative to the counter's
// starting value: a counter of 0 and a spacing of 4 give -4, which OnPoint reaches after four
// points, and only then does CanSecuence hold.
void vx_ObstaclesManager::on_instance_create() {
    m_GameManager = vx_GameManager::Instance(engine());
    const bool free = prefs().get_int(KeyMasters::GameMode, 1) == 2;
    DefaultSpaceBetwwenSecuences =
        CurrentSecuence - (free ? SpaceBetweenSecuences : SpaceBetweenSecuencesInfinity);
}

void vx_ObstaclesManager::prepare_pooled(SceneObject& pooled) {
    // Everything a pooled group or pick-up needs is made now, while the pools fill, so that a
    // run allocates nothing when one comes back: colliders built into the world and switched
    // off, room for every particle of its effects, and room under each variant for the pick-up
    // it may carry.
    for (Collider* c : pooled.get_all_in_children<Collider>(true)) engine().physics().prepare(*c);
    for (ParticleSystem* p : pooled.get_all_in_children<ParticleSystem>(true)) p->prepare();
    for (vx_Obstacle* o : pooled.get_all_in_children<vx_Obstacle>(true)) {
        o->transform().reserve_children(o->transform().child_count() + 1);
        SecuenceArray.reserve(o->Secuence.size());  // a follow-up list is copied in here
    }
}

void vx_ObstaclesManager::on_first_frame() {
    if (!UsePoolMethod) return;
    if (!ObstaclePrefabs.empty()) {
        // Only the first template is pooled; choosing one by level belongs to the unpooled branch
        // of SpawnSecunce. A failed instantiate ends the filling and keeps the groups made so far.
        for (int i = 0; i < 2 * maxObstacles; ++i) {
            SceneObject* g = engine().instantiate(ObstaclePrefabs[0], {0, 0, 0}, {1, 0, 0, 0},
                                                  SpawnObtacles.get());
            if (!g) break;
            PoolArray.emplace_back(g);
            g->set_active(false);
            prepare_pooled(*g);
        }
    }
    if (!ItemPrefab.empty()) {
        for (int i = 0; i < 10; ++i) {
            SceneObject* item =
                engine().instantiate(ItemPrefab, {0, -1000, 0}, {1, 0, 0, 0}, ItemParent.get());
            if (!item) break;
            PoolItemArray.emplace_back(item);
            item->set_active(false);
            prepare_pooled(*item);
        }
    }
}

void vx_ObstaclesManager::on_enable() {
    auto& bus = vx_Event::Global();
    bus.AddListener(this, &vx_ObstaclesManager::OnStartPlay);
    bus.AddListener(this, &vx_ObstaclesManager::OnFailGame);
    bus.AddListener(this, &vx_ObstaclesManager::OnPoint);
}

void vx_ObstaclesManager::on_disable() {
    auto& bus = vx_Event::Global();
    bus.RemoveListener(this, &vx_ObstaclesManager::OnStartPlay);
    bus.RemoveListener(this, &vx_ObstaclesManager::OnFailGame);
    bus.RemoveListener(this, &vx_ObstaclesManager::OnPoint);
}

void vx_ObstaclesManager::SetLastObstacle(vx_Obstacle* obstacle) {
    LastObstacle = obstacle;
}

int vx_ObstaclesManager::LastObstacleID() const {
    return LastObstacle ? LastObstacle->ID : 0;
}

// ---- the choice ----

int vx_ObstaclesManager::SelectNext(const std::vector<vx_Obstacle*>& all) {
    int result = 0;
    if (isInSecuence) {
        ++CurrentSecuence;
        if (CurrentSecuence >= static_cast<int>(SecuenceArray.size()) - 1) {
            CurrentSecuence = 0;
            isInSecuence = false;
            return 0;
        }
        return SecuenceArray[static_cast<size_t>(CurrentSecuence)];
    }
    if (CanSecuence() && LastObstacle && LastObstacle->UseSecuence) {
        GetNextSecuence(result, all);
    } else {
        GetNextNormal(result, all);
    }
    return result;
}

// Relies on SelectNext having checked that LastObstacle is set. Possibilities sets the odds: 4
// draws from 0 to 3 and takes the follow-up on 0, while 1 or less takes it whenever the list has
// entries. Setting CurrentSecuence back to 0 makes the points count down again before another
// follow-up.
void vx_ObstaclesManager::GetNextSecuence(int& result, const std::vector<vx_Obstacle*>& all) {
    const int draw = engine().random().range(0, std::max(1, LastObstacle->Possibilities));
    if (draw != 0 || LastObstacle->Secuence.empty()) {
        GetNextNormal(result, all);
        return;
    }
    SecuenceArray = LastObstacle->Secuence;
    CurrentSecuence = 0;
    result = SecuenceArray[0];
}

// Lists the IDs on offer, strikes out the last variant and, with ApplyRejects, its rejects, then
// draws from the rest. With IDs 1 to 4, last 2 and reject 4, the draw is between 1 and 3. A
// removal takes out one entry, so an ID shared by two variants stays in once.
void vx_ObstaclesManager::GetNextNormal(int& result, const std::vector<vx_Obstacle*>& all) {
    candidates_.clear();
    for (const vx_Obstacle* o : all) candidates_.push_back(o->ID);
    if (vx_Obstacle* last = LastObstacle.get()) {
        auto remove_first = [&](int id) {
            auto it = std::find(candidates_.begin(), candidates_.end(), id);
            if (it != candidates_.end()) candidates_.erase(it);
        };
        if (last->ApplyRejects) {
            for (int id : last->Rejects) remove_first(id);
        }
        remove_first(last->ID);
    }
    if (candidates_.empty()) {
        // A group whose rejects leave nothing: show what it has rather than nothing.
        log_error("An obstacle group has no variant left to choose after " +
                  std::to_string(LastObstacleID()));
        result = all.empty() ? 0 : all[0]->ID;
        return;
    }
    result = candidates_[static_cast<size_t>(
        engine().random().range(0, static_cast<int>(candidates_.size())))];
}

// ---- the pools ----

SceneObject* vx_ObstaclesManager::GetItem() {
    // Steps before it reads, so from a counter of 0 the first item handed out is slot 1. After a
    // full round an item comes up again even if it is still in use.
    if (PoolItemArray.empty()) return nullptr;
    CurrenItemObject = (CurrenItemObject + 1) % static_cast<int>(PoolItemArray.size());
    return PoolItemArray[static_cast<size_t>(CurrenItemObject)].get();
}

void vx_ObstaclesManager::RemoveAllObstacles() {
    for (vx_ObstacleRoot* root : engine().find_objects_of_type<vx_ObstacleRoot>()) root->Destroy();
}

// ---- a run ----

void vx_ObstaclesManager::OnStartPlay(const vx_GlobalEvents::OnStartPlay&) {
    RemoveAllObstacles();
    // The old routine has to end first, or a restart would leave two spawners running; the new one
    // tests isGameOver, so the flag is cleared before it starts.
    stop_all_routines();
    isGameOver = false;
    if (StartObstacles && object().active_in_hierarchy())
        start_routine(SpawnSecunce(), "SpawnSecunce");
}

void vx_ObstaclesManager::OnFailGame(const vx_GlobalEvents::OnFailGame&) {
    isGameOver = true;
    stop_all_routines();
}

void vx_ObstaclesManager::OnPoint(const vx_GlobalEvents::OnPoint& e) {
    Score = e.Point;
    if (!isInSecuence) --CurrentSecuence;
}

// Each point takes a tenth of a second off the pause, down to a third of the base. With a base of
// 2, score 5 gives 1.5 seconds, 13 gives 0.7, and from 14 on it stays at about 0.67.
float vx_ObstaclesManager::SpawnWait() const {
    const bool pick = m_GameManager && m_GameManager->m_GameMode == GameMode::PickUp;
    const float base = pick ? maxWaitBetweenObstacles : maxWaitBetweenObstaclesInfinity;
    return std::max(base - static_cast<float>(Score) / 10.0f, base / 3.0f);
}

TimedRoutine vx_ObstaclesManager::SpawnSecunce() {
    co_await wait_seconds(1.5);
    for (;;) {
        const Vec3 at = SpawnObtacles ? SpawnObtacles->position() : Vec3{0, 0, 0};
        if (UsePoolMethod) {
            if (PoolArray.empty()) co_return;
            CurrenPoolObject = (CurrenPoolObject + 1) % static_cast<int>(PoolArray.size());
            if (SceneObject* g = PoolArray[static_cast<size_t>(CurrenPoolObject)].get()) {
                // A group still on its way is taken back and sent again from the start.
                g->set_active(false);
                // Placed while switched off, so the group already stands at the spawn point when
                // it is activated.
                g->transform().set_position(at);
                g->transform().set_local_rotation({1, 0, 0, 0});
                g->set_active(true);
                ++groups_spawned;
            }
            // ExtraSpaceTime counts in tenths of a second: 5 lengthens the pause by 0.5.
            const float extra = LastObstacle ? LastObstacle->ExtraSpaceTime / 10.0f : 0.0f;
            co_await wait_seconds(SpawnWait() + extra);
        } else {
            const int level = m_GameManager ? m_GameManager->GetCurrentObstacleLevel() : 0;
            // A level beyond the list uses the last template: level 7 with three templates gives
            // index 2.
            const size_t index = std::min(static_cast<size_t>(std::max(level, 0)),
                                          ObstaclePrefabs.empty() ? 0 : ObstaclePrefabs.size() - 1);
            if (!ObstaclePrefabs.empty()) {
                engine().instantiate(ObstaclePrefabs[index], at, {1, 0, 0, 0}, SpawnObtacles.get());
                ++groups_spawned;
            }
            co_await wait_seconds(SpawnWait());
            // Caps the groups alive at once by counting the children of the spawn point. The
            // pooled branch cannot use this test, because its whole pool, twice maxObstacles, is
            // created under the same parent.
            while (SpawnObtacles && SpawnObtacles->child_count() >= maxObstacles) {
                co_await next_frame();
            }
        }
        if (isGameOver) co_return;
        co_await next_frame();
    }
}

}  // namespace pitlane::minigame

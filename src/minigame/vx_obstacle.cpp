/*
 * Gives an obstacle variant its pick-up in the PickUp mode. The first frame finds the group root,
 * whose limits bound the random spot, then takes an item from the shared pool or instantiates the
 * root's prefab there. Later enables only bring back a pooled item that is still attached.
 */
#include "minigame/vx_obstacle.h"

#include "minigame/vx_game_manager.h"
#include "minigame/vx_obstacle_root.h"
#include "minigame/vx_obstacles_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::minigame {

namespace {
constexpr int kTries = 12;
constexpr float kHalfSpace = 2;
}  // namespace

LevelSides vx_Obstacle::GetRandomSide() {
    return static_cast<LevelSides>(engine().random().range(0, 3));
}

bool vx_Obstacle::CalculatePosition() {
    if (!m_Root) return false;
    Random& rnd = engine().random();
    const Vec2 h = m_Root->HorizontalLimit;
    const Vec2 v = m_Root->VerticalLimit;
    const float z = transform().position().z;
    for (int i = 0; i < kTries; ++i) {
        switch (GetRandomSide()) {
            // Each limit is a pair of ends: Left pins x to h.x and draws the height from v.x to
            // v.y, while Up pins the height to v.y.
            case LevelSides::Left:
                InstancePosition = {h.x, rnd.range(v.x, v.y), z};
                break;
            case LevelSides::Right:
                InstancePosition = {h.y, rnd.range(v.x, v.y), z};
                break;
            case LevelSides::Up:
                InstancePosition = {rnd.range(h.x, h.y), v.y, z};
                break;
            case LevelSides::Down:
                InstancePosition = {rnd.range(h.x, h.y), v.x, z};
                break;
        }
        // A half size of 2 tests a cube 4 units wide around the spot; an overlap costs one try,
        // and a new side is drawn.
        if (!engine().physics().check_box(InstancePosition, {kHalfSpace, kHalfSpace, kHalfSpace},
                                          {1, 0, 0, 0}, kAllLayers, true)) {
            return true;
        }
    }
    return false;
}

void vx_Obstacle::on_enable() {
    // Shown again from the pool: its pick-up, when still its own, comes back with it; without
    // this a pooled run would run out of pick-ups once every variant had shown once.
    if (!started()) return;
    if (SceneObject* item = cacheObject.get(); item && item->transform().parent() == &transform()) {
        item->set_active(true);
    }
}

void vx_Obstacle::on_first_frame() {
    m_Root = object().get_in_parent<vx_ObstacleRoot>();
    auto* gm = vx_GameManager::Instance(engine());
    if (!gm || gm->m_GameMode != GameMode::PickUp) return;
    if (!CalculatePosition()) return;
    auto* om = vx_ObstaclesManager::Instance(engine());
    if (om && om->UsePoolMethod) {
        SceneObject* item = om->GetItem();
        if (!item) return;
        cacheObject = item;
        // InstancePosition is in world space, so the item is placed before it is attached to the
        // variant, which moves with its group.
        item->transform().set_position(InstancePosition);
        item->transform().set_parent(&transform(), true);
        item->set_active(true);
    } else if (m_Root && !m_Root->ItemPrefab.empty()) {
        engine().instantiate(m_Root->ItemPrefab, InstancePosition, {1, 0, 0, 0}, &transform());
    }
}

}  // namespace pitlane::minigame

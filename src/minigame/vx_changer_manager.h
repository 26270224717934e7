// vx_ChangerManager: which face the player stands on. Changes come from the side triggers, the
// corner triggers and the player's flip; each is announced on the bus before the player moves.
#pragma once

#include <vector>

#include "minigame/level_sides.h"
#include "minigame/singleton.h"

namespace pitlane::minigame {

class vx_ChangeDetector;

class vx_ChangerManager : public Singleton<vx_ChangerManager> {
  public:
    static constexpr const char* kClassName = "vx_ChangerManager";
    // Settings (filled by the scene)
    std::vector<vx_SidesInfo> Sides;  // at least four; Sides[3] is the face at start-up

    // Wiring (references the scene sets)
    Ref<Transform> LevelRoot;  // scene configuration only

    // State (written by this component; read by tests)
    vx_SidesInfo CurrentSide;

    const vx_SidesInfo& GetSide(LevelSides side) const;
    const vx_SidesInfo& GetSide(const vx_ChangeDetector& detector) const;
    void Change(const vx_ChangeDetector& detector);
    void Change(LevelSides side, bool isFlip, bool smooth);
    void Flip();
    LevelSides Side() const { return CurrentSide.Side; }
    const vx_SidesInfo& GetSideInfo() const { return CurrentSide; }
    bool IsVertical() const { return is_vertical(CurrentSide.Side); }

    std::string type_name() const override { return kClassName; }

  protected:
    void on_instance_create() override;
};

}  // namespace pitlane::minigame

// MiniGameAutopilot: plays the mini-game by itself for benchmarks, screenshots and scripted
// checks. It presses the start panel's play button, looks down the tunnel for obstacle parts
// that would meet the block, and slides or flips (through the same keys a player uses) to the
// nearest spot the parts leave free, reaching for pick-ups when nothing threatens.
#pragma once

#include <vector>

#include "minigame/level_sides.h"
#include "platform/engine/core/asset_key.h"
#include "platform/engine/core/object.h"

namespace pitlane {
class Button;
}  // namespace pitlane
namespace pitlane::minigame {

class vx_GameManager;
class vx_PlayerController;
class vx_ChangerManager;

// The skill the run's autopilot plays at; when it is there, the mini-game plays itself too.
inline constexpr AssetKey<float> kAutopilotAsset{"Autopilot"};

class MiniGameAutopilot : public Component {
  public:
    // Settings (filled by the scene)
    float look_ahead = 22;    // metres down the tunnel it watches
    float restart_after = 8;  // seconds after a crash before it plays again (0: never)
    float plane = 3.6f;       // the faces' planes, from the middle
    float block = 0.8f;       // the block's size

    // Wiring (references the scene sets)
    Ref<Button> play_button;  // pressed to start a run

    // State (written by this component; read by tests)
    int runs_started = 0;

    std::string type_name() const override { return "MiniGameAutopilot"; }

  protected:
    void on_frame() override;

  private:
    struct Spot {
        LevelSides side;
        float u;  // along the face, growing with a push to the right
    };
    Vec3 position_of(const Spot& s) const;
    // A part within `ahead` metres of the block would meet it at `p`.
    bool blocked(const Vec3& p, float ahead) const;
    // Every point of the straight way from `a` to `b` is free of parts within `ahead`.
    bool path_free(const Vec3& a, const Vec3& b, float ahead) const;
    void collect_threats();
    void steer(float target_u, float u_now);
    // The cheapest free spot reachable on `face` (this face, or a neighbour through a corner).
    bool best_spot(LevelSides face, int turn, float& cost, float& push_u);
    void release_all();

    Ref<vx_GameManager> gm_;
    Ref<vx_PlayerController> player_;
    Ref<vx_ChangerManager> changer_;
    float idle_since_ = -1;
    struct Box {
        Mat4 to_local;      // world to the part's own space, this frame
        Vec3 scale;         // the part's world scale
        Vec3 origin;        // the part's world position
        Vec3 center, half;  // the collider in the part's own space
        float z_min;        // nearest world z of its bounds
        float sweep = 0;    // a spinning part: the radius it sweeps (0: none)
    };
    std::vector<Box> threats_;  // reused every frame
    // Every deadly part and pick-up of the scene, active or not (the pools never change after
    // they are filled), looked up again at the start of each run.
    std::vector<Ref<Component>> parts_, items_;
    bool parts_found_ = false;  // for the run under way
    void find_parts();
    std::vector<Vec3> goodies_;
};

}  // namespace pitlane::minigame

// GhostCar: the player's best run of the level, driven beside the race by a see-through copy of
// the car it was set with. It is only drawn: it has no body, takes no checkpoint, counts for no
// place and reads the race's clock without ever writing to it. At each checkpoint the HUD
// shows the time against it ("-0.42" ahead, "+1.10" behind), and the result menus the
// difference at the line. The saved key "GhostCar" (0: off) and the settings screen switch it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/asset_key.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/text.h"
#include "race/replay_file.h"

namespace pitlane::race {

// The saved key of the setting: 1 (the default) races the ghost, 0 does not.
inline constexpr std::string_view kGhostCarKey = "GhostCar";
// Set by RACE THE GHOST: the next race has the ghost, whatever the setting says.
inline constexpr AssetKey<bool> kRaceTheGhost{"RaceTheGhost"};

// Where the ghost stands at `race_s` seconds of its race, between the two frames around it.
ReplayPose ghost_pose(const Replay& r, double race_s);

class GhostCar : public Component {
  public:
    static constexpr float kAlpha = 0.35f;
    static constexpr float kSplitShownS = 3;

    // Wiring (references the scene sets)
    Ref<Text> split;                    // on the HUD under the clock
    std::vector<Ref<Text>> line_texts;  // on the result menus: "-0.42" beside "Ghost"
    // Fits the best run's rims, spoiler and neon on its car's template (the garage's holders).
    std::function<void(SceneObject& source, const ReplayCar& car)> dress;

    // State (read by tests)
    bool racing() const { return ghost_ != nullptr; }
    const Replay* best() const { return best_.get(); }
    Ref<SceneObject> car;

    std::string type_name() const override { return "GhostCar"; }

  protected:
    void on_first_frame() override;
    void on_late_frame() override;

  private:
    void show_split(double delta_s);

    std::shared_ptr<Replay> best_;
    SceneObject* ghost_ = nullptr;
    size_t splits_shown_ = 0;
    bool line_shown_ = false;
    float split_left_s_ = 0;
};

}  // namespace pitlane::race

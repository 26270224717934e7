// RaceReplay: keeps the race being driven as a Replay. It sits on an object the race scene makes
// before the player's car, so that each physics step it runs before the car's controller: it
// notes the pedals the controller is about to use (and, driving a kept replay again, puts that
// replay's pedals there instead). After each frame it notes the three cars' poses as drawn, the
// HUD texts that changed and the checkpoints taken; when the player crosses the line the race
// is written to the data folder's ReplayStore.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/core/asset_key.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/text.h"
#include "race/replay_file.h"

namespace pitlane::race {

class LevelManager;

// A replay whose pedals the next race scene drives with (`pitlane replay`).
inline constexpr AssetKey<Replay> kReplayToDrive{"ReplayToDrive"};
// Present: races are recorded even without a data folder (tests).
inline constexpr AssetKey<bool> kRecordRaces{"RecordRaces"};
// The file WATCH REPLAY opens in the replay viewer.
inline constexpr AssetKey<std::string> kReplayToWatch{"ReplayToWatch"};
// The replay viewer's scene.
inline constexpr std::string_view kReplayViewerScene = "ReplayViewer";
// What the run was launched with, for the header: the game's version and the autopilot's skill.
struct ReplayLaunch {
    std::string game_version;
    uint64_t seed = 0;
    std::optional<float> autopilot;
};
inline constexpr AssetKey<ReplayLaunch> kReplayLaunch{"ReplayLaunch"};

class RaceReplay : public Component {
  public:
    // Wiring (references the scene sets): the HUD texts in ReplayText order.
    std::array<Ref<Text>, static_cast<size_t>(ReplayText::Count)> texts;

    // State (written by this component; read by the ghost, the result menu and tests)
    const Replay& recording() const { return rec_; }
    bool recording_on() const { return record_; }
    // Race seconds so far; -1 before the countdown ended.
    double race_s() const { return started_ ? race_s_ : -1; }
    int frame_index() const { return static_cast<int>(rec_.frames.size()); }
    // Where the finished race was written; empty when it was not.
    const std::filesystem::path& saved_file() const { return saved_; }
    // The driven replay's frames and steps did not line up with this race's (the first frame).
    int steps_apart_frame() const { return steps_apart_; }

    static inline Ref<RaceReplay> instance;

    std::string type_name() const override { return "RaceReplay"; }

  protected:
    void on_create() override;
    void on_destroy() override;
    void on_first_frame() override;
    void on_physics_step() override;
    void on_late_frame() override;

  private:
    void take_keys();
    void take_car();
    void note_checkpoints();
    void finish();

    Replay rec_;
    ReplayFrame frame_;
    std::shared_ptr<Replay> drive_;
    Ref<LevelManager> level_;
    std::vector<Ref<SceneObject>> checkpoints_;
    size_t next_checkpoint_ = 0;
    bool checkpoint_seen_ = false;
    std::array<std::string, static_cast<size_t>(ReplayText::Count)> last_texts_{};
    bool record_ = false;
    bool started_ = false;
    bool done_ = false;
    double race_s_ = 0;
    int steps_apart_ = -1;
    std::filesystem::path saved_;
};

}  // namespace pitlane::race

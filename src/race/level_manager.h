// LevelManager: runs one race level from the countdown to the result screen. It sits on the
// level object, which holds the computer cars, the checkpoint chains and the finish trigger as
// children. Cars are held still through a 2 s pause and a four-step countdown; then the clock
// counts the level's time limit down until the finish trigger reports a place or time runs out.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/ui/text.h"

namespace pitlane {
class VehicleController;
}  // namespace pitlane
namespace pitlane::race {

class CheckpointFinish;

// What first place in level `level` pays (nothing from the tenth level on).
int first_place_prize(int level);

class LevelManager : public Component {
  public:
    // Settings (filled by the scene)
    float saniye = 59;  // seconds part of the remaining time
    float dakika = 0;   // whole minutes of the remaining time

    // Wiring (references the scene sets)
    Ref<SceneObject> WinMenu;       // after a first or second place
    Ref<SceneObject> LoseMenu;      // after a third place or when time runs out
    Ref<SceneObject> ControllerUI;  // the on-screen driving controls; hidden by a result
    Ref<SceneObject> TimeDownMenu;  // the panel that holds the clock
    std::array<Ref<SceneObject>, 4> counter_images;  // index 3 shows first, 0 last
    Ref<Text> sure;                                  // the clock text

    // State (written by this component; read by tests)
    bool timeLimit = false;   // true while the race is not finished; the clock runs
    bool Score = false;       // the finish routine has done its work
    bool isFinished = false;  // also set by the finish trigger (CheckpointFinish)
    Ref<CheckpointFinish> Checkpointfinish;
    std::vector<Ref<VehicleController>> aicars;
    Ref<VehicleController> activecar;  // the player's car
    bool startcount = false;           // the countdown has ended: cars may be driven
    Ref<AudioSource> audiosoruce;      // the countdown beep, on the level object
    Ref<SceneObject> MyCar;            // the player's car, frozen under the win menu

    TimedRoutine StartLevel();
    TimedRoutine StartCountTime();
    TimedRoutine CheckFinished();
    TimedRoutine TimeFail();
    void TimeDown();
    std::string CurrentTime_R() const;

    std::string type_name() const override { return "LevelManager"; }

  protected:
    void on_first_frame() override;
    void on_frame() override;

  private:
    void Pay(int amount);
    bool finish_started_ = false;  // the win routine is started once per race
};

}  // namespace pitlane::race

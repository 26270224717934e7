// vx_SlowMotion: slows the game clock for some real seconds, then back to normal speed and a
// shake. A pause that begins meanwhile is kept: the end of a slow motion does not unpause.
#pragma once

#include <memory>

#include "minigame/singleton.h"
#include "minigame/vx_global_events.h"

namespace pitlane {
class AudioSource;
struct AudioClip;
}  // namespace pitlane

namespace pitlane::minigame {

class vx_SlowMotion : public Singleton<vx_SlowMotion> {
  public:
    static constexpr const char* kClassName = "vx_SlowMotion";
    // Settings (filled by the scene)
    float SlowTarget = 0.3f;
    float slowTimeAllowed = 2;
    std::shared_ptr<AudioClip> SlowInAudio;   // optional
    std::shared_ptr<AudioClip> SlowOutAudio;  // optional
    float currentSlowMo = 0;

    // Wiring (references the scene sets)
    Ref<AudioSource> Source;

    // State (written by this component; read by tests)
    bool isAuto = false;  // a slow motion is running
    bool paused = false;  // the game's pause, heard on the bus

    void DoSlow(float duration, float TimeScale, bool shake);
    TimedRoutine WaitDuration(float duration, float TimeScale, bool shake);
    void OnPause(const Glintcube::vx_GlobalEvents::OnPause& e) { paused = e.Pause; }

    std::string type_name() const override { return kClassName; }

  protected:
    void on_enable() override;
    void on_disable() override;
};

}  // namespace pitlane::minigame

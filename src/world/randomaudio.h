// Randomaudio: plays a random clip of its list at random intervals, for ambient sound (birds,
// wind, distant traffic). The intervals run on game time, so they stop while the game is paused.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/object.h"

namespace pitlane::world {

class Randomaudio : public Component {
  public:
    // Settings (filled by the scene)
    std::vector<std::shared_ptr<AudioClip>> audioClips;  // at least one
    float minPlayInterval = 4;                           // seconds
    float maxPlayInterval = 20;

    // Wiring (references the scene sets)
    Ref<AudioSource> audioSource;  // the source on this object, found at start-up

    // State (written by this component; read by tests)
    float nextPlayTime = 0;  // game time of the next clip

    std::string type_name() const override { return "Randomaudio"; }

  protected:
    void on_first_frame() override;
    void on_frame() override;

  private:
    float now() const;
};

}  // namespace pitlane::world

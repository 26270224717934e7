// vx_PlayAudio: one-shot sounds by index, played where its object stands.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/audio/audio.h"

namespace pitlane::minigame {

class vx_PlayAudio : public Component {
  public:
    // Settings (filled by the scene)
    std::vector<std::shared_ptr<AudioClip>> Clips;

    void Play(int id) {
        if (id < 0 || id >= static_cast<int>(Clips.size())) return;
        AudioSource::play_clip_at_point(engine(), Clips[static_cast<size_t>(id)],
                                        transform().position());
    }
    std::string type_name() const override { return "vx_PlayAudio"; }
};

}  // namespace pitlane::minigame

/*
 * Waits until a randomly chosen game time, plays a randomly picked clip through the object's audio
 * source, then draws the next time.
 */
#include "world/randomaudio.h"

#include "platform/engine/core/engine.h"

namespace pitlane::world {

float Randomaudio::now() const {
    return static_cast<float>(engine().time().time);
}

void Randomaudio::on_first_frame() {
    audioSource = object().get<AudioSource>();
    nextPlayTime = now() + engine().random().range(minPlayInterval, maxPlayInterval);
}

void Randomaudio::on_frame() {
    if (now() <= nextPlayTime) return;
    const int i = engine().random().range(0, static_cast<int>(audioClips.size()));
    audioSource->clip = audioClips[static_cast<size_t>(i)];
    audioSource->play();
    // Counted from the clip's start, so the clip's length is not added to the pause.
    nextPlayTime = now() + engine().random().range(minPlayInterval, maxPlayInterval);
}

}  // namespace pitlane::world

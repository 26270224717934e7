// Ambient clips made here rather than recorded: birdsong, wind and distant traffic, as mono
// samples from a fixed seed (the same clip every run).
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/audio/audio.h"

namespace pitlane::world::ambient {

std::shared_ptr<AudioClip> birdsong();
std::shared_ptr<AudioClip> wind();
std::shared_ptr<AudioClip> distant_traffic();
// All three, for a Randomaudio.
std::vector<std::shared_ptr<AudioClip>> all_clips();

}  // namespace pitlane::world::ambient

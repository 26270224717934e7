// The game's own sounds, synthesised (the recorded ones come from the art pack). Every clip is
// registered as an engine asset under its name and made the first time it is asked for, so a
// headless run has the same clips (and the same lengths) as a windowed one, tests can ask what
// played, and start-up pays for none of them.
#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/core/asset_key.h"

namespace pitlane {
class Engine;
struct AudioClip;
}  // namespace pitlane

namespace pitlane::scenes {

namespace sound {
inline constexpr std::string_view kBeep = "beep";               // race countdown
inline constexpr std::string_view kEngineHum = "engine_hum";    // a car's engine, loops
inline constexpr std::string_view kTyreSqueal = "tyre_squeal";  // a sliding tyre, loops
inline constexpr std::string_view kPurchase = "purchase";       // a purchase went through
inline constexpr std::string_view kError = "error";             // not enough money
inline constexpr std::string_view kClick = "click";             // a button pressed
inline constexpr std::string_view kKnock = "knock";    // a car struck something (no packaged bang)
inline constexpr std::string_view kPickup = "pickup";  // a mini-game point
inline constexpr std::string_view kBonus = "bonus";    // a mini-game progressive bonus
inline constexpr std::string_view kMusic[] = {"music_1", "music_2", "music_3"};  // loops
// The mini-game's announcer, one line per row of its level table: the first at the start of a
// run, each other one on entering that level.
inline constexpr std::string_view kLevelVoice[] = {"voice_go",      "voice_level_2",
                                                   "voice_level_3", "voice_level_4",
                                                   "voice_level_5", "voice_level_6"};
// The engine asset a clip of the bank is kept under: use it with the names above.
constexpr AssetKey<AudioClip> clip_asset(std::string_view name) {
    return AssetKey<AudioClip>{name};
}
}  // namespace sound

// Registers every clip, each made on first use (once per engine; later calls keep the clips
// already there).
void register_sound_bank(Engine& engine);
// One clip by name, made with the bank on first use; null for a name the bank does not know.
std::shared_ptr<AudioClip> sound_clip(Engine& engine, std::string_view name);

}  // namespace pitlane::scenes

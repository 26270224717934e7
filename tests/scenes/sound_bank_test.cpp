// The synthesised clips: there for every run, audible, in range, and the loops join cleanly.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "scenes/content/sound_bank.h"

namespace pitlane::scenes {
namespace {

TEST(SoundBankTest, EveryClipIsAnAssetWithSoundInRange) {
    Engine engine;
    register_sound_bank(engine);
    std::vector<std::string_view> names = {sound::kBeep,       sound::kEngineHum, sound::kPurchase,
                                           sound::kError,      sound::kPickup,    sound::kBonus,
                                           sound::kTyreSqueal, sound::kClick,     sound::kKnock};
    for (std::string_view m : sound::kMusic) names.push_back(m);
    for (std::string_view name : names) {
        auto clip = engine.asset(sound::clip_asset(name));
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name, name);
        ASSERT_FALSE(clip->samples.empty()) << name;
        EXPECT_NEAR(clip->length, static_cast<float>(clip->samples.size()) / clip->sample_rate,
                    1e-3f);
        float peak = 0;
        for (float s : clip->samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.05f) << name << " is silent";
        EXPECT_LE(peak, 1.0f) << name << " clips";
    }
    // A second registration keeps the clips already handed out.
    auto beep = engine.asset(sound::clip_asset(sound::kBeep));
    register_sound_bank(engine);
    EXPECT_EQ(engine.asset(sound::clip_asset(sound::kBeep)), beep);
}

TEST(SoundBankTest, LoopsJoinWithoutAClick) {
    Engine engine;
    for (std::string_view name : {sound::kEngineHum, sound::kMusic[0], sound::kMusic[1]}) {
        auto clip = sound_clip(engine, name);
        ASSERT_TRUE(clip) << name;
        const auto& s = clip->samples;
        // The jump from the last sample to the first is no larger than a normal step.
        float max_step = 0;
        for (size_t i = 1; i < s.size(); ++i)
            max_step = std::max(max_step, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), max_step + 1e-4f) << name;
    }
    EXPECT_EQ(sound_clip(engine, "no such sound"), nullptr);
}

}  // namespace
}  // namespace pitlane::scenes

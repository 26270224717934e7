// The sound output mixes what the mixer says is playing, at the mixer's loudness.
#include <gtest/gtest.h>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/sdl/sdl_audio.h"

namespace pitlane::sdl {
namespace {

constexpr int kRate = 8000;

class AudioMixTest : public ::testing::Test {
  protected:
    void SetUp() override {
        out_ = SdlAudioOutput::without_device(kRate);
        SceneObject* obj = engine_.create_object("Speaker");
        source_ = obj->add_configured<AudioSource>([](AudioSource& s) { s.play_on_awake = false; });
        // Half-amplitude DC: every mixed sample shows the gain directly.
        source_->clip = AudioClip::from_samples("dc", std::vector<float>(kRate, 0.5f), kRate);
    }

    // The last sample of a block of 400 frames (after the click-free gain ramp).
    float mix_block() {
        std::vector<float> buf(800, 0.0f);
        out_->mix(mixer(), {0, 0, 0}, buf.data(), 400);
        return buf[798];
    }
    AudioMixer& mixer() { return engine_.service<AudioMixer>(); }

    Engine engine_;
    std::unique_ptr<SdlAudioOutput> out_;
    AudioSource* source_ = nullptr;
};

TEST_F(AudioMixTest, LoudnessFollowsSourceAndGlobalVolumeAndPause) {
    source_->volume = 0.5f;
    source_->play();
    mix_block();
    EXPECT_NEAR(mix_block(), 0.25f, 1e-3f);
    mixer().volume = 0.5f;
    mix_block();
    EXPECT_NEAR(mix_block(), 0.125f, 1e-3f);
    mixer().paused = true;
    EXPECT_NEAR(mix_block(), 0.0f, 1e-6f);
}

TEST_F(AudioMixTest, SnapshotsScaleTheirGroups) {
    mixer().add_snapshot("Normal", {{"Master", 1.0f}});
    mixer().add_snapshot("Paused", {{"Master", 0.2f}});
    source_->play();
    mixer().transition_to("Paused", 0);
    mixer().advance(0.01);
    mix_block();
    EXPECT_NEAR(mix_block(), 0.5f * mixer().value("Master"), 1e-3f);
    EXPECT_LT(mix_block(), 0.2f);
}

TEST_F(AudioMixTest, OneShotEndsAndStoppedSourceFallsSilent) {
    auto blip = AudioClip::from_samples("blip", std::vector<float>(100, 0.5f), kRate);
    source_->play_one_shot(blip);
    std::vector<float> buf(800, 0.0f);
    out_->mix(mixer(), {0, 0, 0}, buf.data(), 400);
    // 100 samples of sound, then silence within the same block.
    EXPECT_GT(buf[2 * 90], 0.0f);
    EXPECT_FLOAT_EQ(buf[2 * 200], 0.0f);
    source_->play();
    mix_block();
    source_->stop();
    EXPECT_FLOAT_EQ(mix_block(), 0.0f);
}

// A stream at half the output rate is stretched: 400 output frames take 200 stream frames, and
// the ramp of a constant signal settles at its value; a dry stream is silence, not old samples.
TEST_F(AudioMixTest, StreamedVoiceIsResampledFromItsOwnRateAndGoesSilentWhenDry) {
    auto stream = std::make_shared<AudioStream>(kRate / 2, 1000);
    std::vector<float> frames(2 * 300, 0.5f);
    stream->write(frames.data(), 300);
    source_->clip = AudioClip::streamed("radio", stream);
    source_->play();
    mix_block();
    EXPECT_EQ(stream->frames_read(), 200u);
    EXPECT_NEAR(mix_block(), 0.0f, 1e-6f);  // only 100 frames left: the block is cut short
    stream->write(frames.data(), 300);
    EXPECT_NEAR(mix_block(), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace pitlane::sdl

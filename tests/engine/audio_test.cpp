// Audio as data: what played, how long it plays, the global pause and volume, and snapshots.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

using namespace pitlane;

namespace {

class Audio : public ::testing::Test {
  protected:
    pitlane::ScopedLogCapture log_capture_;
    void SetUp() override {
        obj = engine.create_object("Counter");
        source = obj->add_configured<AudioSource>([](AudioSource& s) { s.play_on_awake = false; });
    }
    AudioMixer& mixer() { return engine.service<AudioMixer>(); }

    Engine engine;
    SceneObject* obj = nullptr;
    AudioSource* source = nullptr;
    std::shared_ptr<AudioClip> beep = AudioClip::make("beep", 0.5f);
    std::shared_ptr<AudioClip> hum = AudioClip::make("hum", 1.0f);
};

TEST_F(Audio, EveryStartIsRecordedWithItsSourceClipAndFrame) {
    source->clip = hum;
    source->play();
    for (int i = 0; i < 4; ++i) {
        engine.frame();
        source->play_one_shot(beep, 0.5f);
    }
    AudioSource::play_clip_at_point(engine, beep, {1, 2, 3});
    source->play_one_shot(nullptr);  // nothing to play: nothing recorded

    EXPECT_EQ(mixer().count_played("beep"), 5);
    EXPECT_EQ(mixer().count_played("hum"), 1);
    const auto& rec = mixer().played();
    ASSERT_EQ(rec.size(), 6u);
    EXPECT_EQ(rec[0].source, "Counter");
    EXPECT_FALSE(rec[0].one_shot);
    EXPECT_EQ(rec[0].frame, 0);
    EXPECT_TRUE(rec[1].one_shot);
    EXPECT_EQ(rec[4].frame, 4);
    EXPECT_EQ(rec[5].source, "");
    // One-shots sound beside the main clip and do not make it "playing".
    EXPECT_EQ(mixer().voices().size(), 6u);  // hum, four beeps, the point sound
    source->stop();
    EXPECT_FALSE(source->is_playing());
    EXPECT_EQ(mixer().voices().size(), 1u);  // only the sound at a point is left
}

TEST_F(Audio, PlayingEndsAfterTheClipOnRealTime) {
    struct Case {
        const char* name;
        bool loop;
        float time_scale;
        float pitch;
        int frames;
        bool playing;
    };
    const Case cases[] = {
        {"a second of a 1 s clip minus a frame", false, 1, 1, 59, true},
        {"a second of a 1 s clip", false, 1, 1, 60, false},
        {"the game paused by the time scale", false, 0, 1, 60, false},
        {"looping", true, 1, 1, 600, true},
        {"double pitch halves it", false, 1, 2, 30, false},
        {"double pitch, a frame short", false, 1, 2, 29, true},
    };
    for (const Case& c : cases) {
        Engine e;
        auto* s = e.create_object("Engine")->add_configured<AudioSource>([&](AudioSource& a) {
            a.clip = hum;
            a.loop = c.loop;
            a.pitch = c.pitch;
            a.play_on_awake = false;
        });
        e.set_time_scale(c.time_scale);
        s->play();
        e.run_frames(c.frames);
        EXPECT_EQ(s->is_playing(), c.playing) << c.name;
    }
}

TEST_F(Audio, GlobalPauseAndSourcePauseHoldThePlayPosition) {
    source->clip = hum;
    source->play();
    engine.run_frames(30);
    mixer().paused = true;
    engine.run_frames(300);
    EXPECT_TRUE(source->is_playing());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(mixer().gain(mixer().voices()[0]), 0);  // and silent meanwhile
    mixer().paused = false;
    source->pause();
    EXPECT_FALSE(source->is_playing());
    engine.run_frames(300);
    source->un_pause();
    engine.run_frames(29);
    EXPECT_TRUE(source->is_playing());
    engine.run_frames(1);
    EXPECT_FALSE(source->is_playing());
}

TEST_F(Audio, SourcesGoQuietWhenDisabledOrDestroyedAndPlayOnAwake) {
    source->clip = hum;
    source->loop = true;
    source->play();
    source->play();  // a restart cuts the first voice off
    EXPECT_EQ(mixer().voices().size(), 1u);
    source->set_enabled(false);
    EXPECT_TRUE(mixer().voices().empty());

    auto* music = engine.create_object("Music")->add_configured<AudioSource>([&](AudioSource& s) {
        s.clip = hum;
        s.loop = true;
    });
    EXPECT_TRUE(music->is_playing());
    music->play_one_shot(beep);
    music->object().destroy();
    engine.frame();
    EXPECT_TRUE(mixer().voices().empty());
}

TEST_F(Audio, GainMultipliesVoiceGroupMasterAndListener) {
    mixer().add_snapshot("Normal", {{"Master", 0.8f}, {"Music", 0.5f}});
    source->clip = hum;
    source->volume = 0.5f;
    source->output_group = "Music";
    source->play();
    mixer().volume = 0.5f;
    EXPECT_FLOAT_EQ(mixer().gain(*mixer().voice(mixer().voices()[0].id)),
                    0.5f * 0.8f * 0.5f * 0.5f);
    source->mute = true;
    engine.frame();  // settings reach the voices by the end of the frame
    EXPECT_FLOAT_EQ(mixer().gain(mixer().voices()[0]), 0);
}

// A whole evening of racing plays sounds without end; the record of starts keeps the latest
// ones only, in order.
TEST_F(Audio, TheRecordKeepsTheLatestStartsOnly) {
    const int starts = static_cast<int>(AudioMixer::kPlayedKept) * 3 + 7;
    for (int i = 0; i < starts; ++i) {
        source->play_one_shot(AudioClip::make("c" + std::to_string(i), 0.01f));
    }
    const auto& rec = mixer().played();
    ASSERT_LE(rec.size(), AudioMixer::kPlayedKept);
    ASSERT_GE(rec.size(), AudioMixer::kPlayedKept / 2);
    EXPECT_EQ(rec.back().clip, "c" + std::to_string(starts - 1));
    const int first = starts - static_cast<int>(rec.size());
    for (size_t i = 0; i < rec.size(); ++i) {
        ASSERT_EQ(rec[i].clip, "c" + std::to_string(first + static_cast<int>(i)));
    }
}

TEST_F(Audio, SnapshotTransitionsBlendOnRealTime) {
    AudioMixerSnapshot normal = mixer().add_snapshot("Normal", {{"Master", 1}, {"Lowpass", 22000}});
    AudioMixerSnapshot paused =
        mixer().add_snapshot("Paused", {{"Master", 0.5f}, {"Lowpass", 800}});
    EXPECT_EQ(mixer().current_snapshot(), "Normal");
    EXPECT_FLOAT_EQ(mixer().value("Master"), 1);

    engine.set_time_scale(0);  // a pause menu moves to its mix while the game stands still
    paused.transition_to(1);
    EXPECT_EQ(mixer().current_snapshot(), "Paused");
    engine.run_frames(30);
    EXPECT_NEAR(mixer().value("Master"), 0.75f, 1e-4);
    EXPECT_NEAR(mixer().value("Lowpass"), 11400, 1);
    // Interrupted half way: the way back starts from what is heard now.
    normal.transition_to(0.5f);
    EXPECT_NEAR(mixer().value("Master"), 0.75f, 1e-4);
    engine.run_frames(15);
    EXPECT_NEAR(mixer().value("Master"), 0.875f, 1e-4);
    engine.run_frames(15);
    EXPECT_FLOAT_EQ(mixer().value("Master"), 1);
    EXPECT_FALSE(mixer().in_transition());

    paused.transition_to(0);
    EXPECT_FLOAT_EQ(mixer().value("Master"), 0.5f);
    EXPECT_FLOAT_EQ(mixer().value("Unknown", 0.3f), 0.3f);
    // An empty snapshot setting does nothing; an unknown name is one error line.
    AudioMixerSnapshot{}.transition_to(1);
    mixer().transition_to("Nope", 1);
    EXPECT_EQ(mixer().current_snapshot(), "Paused");
    EXPECT_TRUE(Log::get().contains("Audio mixer has no snapshot Nope"));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Streamed voices

TEST(AudioStream, RingKeepsOrderWrapsAndRefusesOverflow) {
    AudioStream s(100, 4);
    const float in[] = {1, -1, 2, -2, 3, -3, 4, -4, 5, -5};
    EXPECT_EQ(s.write(in, 5), 4u);  // only four fit
    float out[8] = {};
    EXPECT_EQ(s.read(out, 3), 3u);
    EXPECT_EQ(out[4], 3);
    EXPECT_EQ(s.write(in + 8, 1), 1u);  // wraps round the end
    EXPECT_EQ(s.read(out, 8), 2u);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[2], 5);
    EXPECT_EQ(s.frames_read(), 5u);
}

TEST(AudioStream, WaitsForItsStartLevelAgainAfterRunningDry) {
    AudioStream s(100, 10, 3);
    const float two[] = {1, 1, 2, 2};
    float out[20] = {};
    s.write(two, 2);
    EXPECT_EQ(s.read(out, 1), 0u);  // below the start level: silence
    s.write(two, 2);
    EXPECT_EQ(s.read(out, 10), 4u);  // took everything and ran dry
    s.write(two, 2);
    EXPECT_EQ(s.read(out, 1), 0u);  // waits again
}

TEST(AudioStream, MixerWithoutDeviceKeepsTheStreamsTimeAndNeverEndsTheVoice) {
    Engine engine;
    auto stream = std::make_shared<AudioStream>(1000, 10000);
    std::vector<float> frames(2 * 5000, 0.5f);
    stream->write(frames.data(), 5000);
    SceneObject* radio = engine.create_object("Radio");
    auto* src = radio->add_configured<AudioSource>(
        [&](AudioSource& s) { s.clip = AudioClip::streamed("radio", stream); });
    engine.run_frames(60, 1.0 / 60);  // about a second
    EXPECT_NEAR(stream->seconds_read(), 1.0, 0.02);
    engine.run_frames(600, 1.0 / 60);  // long past what was written
    EXPECT_TRUE(src->is_playing());
    EXPECT_EQ(stream->frames_read(), 5000u);
}

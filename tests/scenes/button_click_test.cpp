// Every button press clicks once, through the mixer; a press that does nothing (a button that
// is not interactable) is silent, and so is every press while a full-screen advert holds the
// game's sound.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ad_network/ad_network.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/button.h"
#include "scenes/content/sound_bank.h"
#include "scenes/kit/widgets.h"
#include "scenes/scenes.h"

namespace pitlane::scenes {

namespace {

// Builds a scene with one button and counts its presses in two separate ways: `pressed` goes up in
// the button's own listener, while clicks() asks the mixer how often the click sound was played.
// Comparing the two shows whether a press worked, sounded, or both. The listener captures `this`,
// so a Screen must stay where it was built.
struct Screen {
    ScopedLogCapture log;
    Engine engine;
    Button* button = nullptr;
    int pressed = 0;
    Screen() {
        auto net = std::make_shared<ad_network::AdNetworkSettings>();
        net->fill = 1;
        // Equal bounds fix the delay at 0.1 s, so a test can wait a set number of frames for an
        // advert.
        net->latency_min_s = net->latency_max_s = 0.1f;
        net->network_error = 0;
        net->open_failure = 0;
        engine.set_asset(ad_network::AdNetworkSettings::kAsset, net);
        register_all(engine);
        SceneObject* canvas = kit::canvas(engine, {.name = "Canvas"});
        button = kit::button(engine, canvas, {.name = "Go", .text = "GO"});
        button->on_click.add_listener([this] { ++pressed; });
        engine.run_frames(2);
    }
    int clicks() { return engine.service<AudioMixer>().count_played(sound::kClick); }
};

}  // namespace

TEST(ButtonClick, EachPressClicksOnceAndADeadButtonIsSilent) {
    Screen s;
    ASSERT_TRUE(s.button->press());
    EXPECT_EQ(s.pressed, 1);
    EXPECT_EQ(s.clicks(), 1);
    s.engine.run_frames(1);
    ASSERT_TRUE(s.button->press());
    EXPECT_EQ(s.clicks(), 2) << "one click a press";
    // From here neither count may move: press() returns false and both stay at 2.
    s.button->interactable = false;
    EXPECT_FALSE(s.button->press());
    EXPECT_EQ(s.clicks(), 2);
    EXPECT_EQ(s.pressed, 2);
}

TEST(ButtonClick, NoClickUnderAFullScreenAdvertAndClicksAgainAfterIt) {
    Screen s;
    std::shared_ptr<ad_network::InterstitialAd> ad;
    ad_network::InterstitialAd::load(s.engine, "unit", {},
                                     [&](auto loaded, const ad_network::AdError*) { ad = loaded; });
    // At 60 frames a second this is 0.5 s, well past the 0.1 s load delay.
    s.engine.run_frames(30);
    ASSERT_TRUE(ad);
    ad->show();
    s.engine.run_frames(2);
    ASSERT_TRUE(s.engine.service<AudioMixer>().paused) << "the advert holds the sound";
    ASSERT_TRUE(s.button->press());
    EXPECT_EQ(s.pressed, 1) << "the press still works";
    EXPECT_EQ(s.clicks(), 0) << "but nothing sounds";
    // A count of 0 alone would not reveal a click still queued in the mixer, so the voices are
    // searched too.
    for (const AudioVoice& v : s.engine.service<AudioMixer>().voices()) {
        EXPECT_NE(v.clip ? v.clip->name : "", sound::kClick) << "nor waits to sound later";
    }
    // Headless, the advert closes by itself.
    s.engine.run_frames(60 * 8);
    ASSERT_FALSE(s.engine.service<AudioMixer>().paused);
    s.button->press();
    // Two presses worked but the total is 1, so the silent one was not made up later.
    EXPECT_EQ(s.clicks(), 1);
}

}  // namespace pitlane::scenes

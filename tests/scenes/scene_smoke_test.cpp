// Every scene of the build list, loaded headless on fresh saves and run for a while: no hook may
// fault. The game code does not guard its scene settings (an unset reference faults the first
// time it is used), so a builder that forgets one shows up here as an error line.
#include <gtest/gtest.h>

#include <string>

#include "ads/admanager.h"
#include "platform/ad_network/ad_network.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/overlay.h"
#include "scenes/scenes.h"

namespace pitlane::scenes {
using pitlane::ads::Admanager;

namespace {

// Ten seconds of game time: past the race's 2 s pause and four 1.3 s countdown steps, so the
// clock, the checkpoints and the position markers have all run.
constexpr int kFrames = 600;

struct Errors {
    int count = 0;
    std::string first;  // a fault in a per-frame hook repeats every frame; one tells enough
};

// Advertising failures are the network's, logged at the error level as the game does; a
// network that always fills keeps them out of a test of the scenes.
void register_scenes(Engine& engine) {
    Admanager::reset_for_tests();
    scenes::register_all(engine);
    std::string error;
    auto settings = ad_network::parse_ads_option(
        "fill=1,errors=0", error, *engine.asset(ad_network::AdNetworkSettings::kAsset));
    engine.set_asset(ad_network::AdNetworkSettings::kAsset,
                     std::make_shared<ad_network::AdNetworkSettings>(*settings));
}

Errors error_lines() {
    Errors e;
    for (const LogLine& line : Log::get().captured()) {
        if (line.level != LogLevel::Error) continue;
        if (e.count++ == 0) e.first = line.text;
    }
    return e;
}

TEST(SceneSmoke, EverySceneOfTheBuildListRunsWithoutAnError) {
    Engine list;
    scenes::register_all(list);
    ASSERT_GT(list.scene_count(), 0);
    for (int i = 0; i < list.scene_count(); ++i) {
        SCOPED_TRACE(list.scene_name(i));
        const ScopedLogCapture capture;
        Log::get().clear_capture();
        Engine engine;
        register_scenes(engine);
        engine.load_scene_now(i);
        engine.run_frames(kFrames);
        const Errors errors = error_lines();
        EXPECT_EQ(errors.count, 0)
            << "scene " << i << " \"" << list.scene_name(i) << "\", first error: " << errors.first;
    }
}

// F3 is the frame-time overlay's key in whichever scene the game was started in (it used to
// exist only after the start-up scene had made it).
TEST(SceneSmoke, F3ShowsTheFrameTimeInEverySceneStartedDirectly) {
    Engine list;
    scenes::register_all(list);
    for (int i = 0; i < list.scene_count(); ++i) {
        SCOPED_TRACE(list.scene_name(i));
        const ScopedLogCapture capture;
        Engine engine;
        register_scenes(engine);
        engine.input().set_screen_size(1024, 768);
        engine.load_scene_now(i);
        engine.run_frames(3);
        engine.set_input_script([](Engine& e) { e.input().press_key(Key::F3); });
        engine.frame();
        engine.set_input_script([](Engine& e) { e.input().release_key(Key::F3); });
        engine.frame();
        bool shown = false;
        for (const OverlayCommand& c : engine.service<Overlay>().commands()) {
            shown = shown || c.text.find(" fps)") != std::string::npos;
        }
        EXPECT_TRUE(shown);
    }
}

// The way a player reaches every scene: the start-up scene first, with its ad manager, its
// loading screen and the garage behind it, then the scene.
TEST(SceneSmoke, EverySceneReachedFromTheStartUpSceneRunsWithoutAnError) {
    Engine list;
    scenes::register_all(list);
    for (int i = 1; i < list.scene_count(); ++i) {
        SCOPED_TRACE(list.scene_name(i));
        const ScopedLogCapture capture;
        Log::get().clear_capture();
        Engine engine;
        register_scenes(engine);
        engine.load_scene_now(0);
        engine.run_frames(180);
        ASSERT_EQ(engine.active_scene_name(), list.scene_name(1));
        engine.load_scene(i);
        engine.run_frames(kFrames);
        EXPECT_EQ(engine.active_scene_name(), list.scene_name(i));
        const Errors errors = error_lines();
        EXPECT_EQ(errors.count, 0)
            << "scene " << i << " \"" << list.scene_name(i) << "\", first error: " << errors.first;
    }
    Admanager::reset_for_tests();
}

}  // namespace

}  // namespace pitlane::scenes

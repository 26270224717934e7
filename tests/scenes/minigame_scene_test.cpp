// The mini-game from the garage: its button, the menu, a run to a crash, the game-over panel,
// the saved keys and the shared picture; and both scenes load without an error line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "minigame/mini_game_autopilot.h"
#include "minigame/vx_changer_manager.h"
#include "minigame/vx_game_manager.h"
#include "minigame/vx_obstacles_manager.h"
#include "minigame/vx_ui_manager.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/core/screen_png.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
#include "platform/links/link_opener.h"
#include "scenes/scenes.h"
#include "state/key_masters.h"

namespace pitlane::scenes {
using pitlane::minigame::kAutopilotAsset;
using pitlane::minigame::LevelSides;
using pitlane::minigame::vx_ChangerManager;
using pitlane::minigame::vx_GameManager;
using pitlane::minigame::vx_LevelInfo;
using pitlane::minigame::vx_UIManager;

namespace {

// A screen whose picture carries the number of the frame it shows.
struct NumberedScreen : Backend {
    int64_t frame = 0;
    void present(Engine& e) override { frame = e.time().frame_count; }
    bool read_screen(ScreenImage& out) override {
        out.width = 16;
        out.height = 9;
        out.rgba.assign(16 * 9 * 4, 0);
        out.rgba[0] = static_cast<uint8_t>(frame & 0xff);
        out.rgba[1] = static_cast<uint8_t>((frame >> 8) & 0xff);
        return true;
    }
};

Button* button(Engine& e, std::string_view name) {
    for (Button* b : e.find_objects_of_type<Button>()) {
        if (b->object().name() == name) return b;
    }
    return nullptr;
}

// Frames until `done`, at most `seconds` of them.
template <typename F>
bool run_until(Engine& e, double seconds, F&& done) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (done()) return true;
        e.frame();
    }
    return done();
}

struct MiniGameScenes : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pitlane_minigame_" + std::to_string(::getpid()));
    void TearDown() override {
        Log::get().stop_capture();
        Log::get().set_console(true);
        std::filesystem::remove_all(dir);
    }
};

TEST_F(MiniGameScenes, BothScenesLoadAndRunWithoutAnErrorLine) {
    for (const char* scene : {"Menu", "Game"}) {
        Log::get().set_console(false);
        Log::get().start_capture();
        Engine engine;
        scenes::register_all(engine);
        engine.load_scene_now(engine.build_index(scene));
        engine.run_frames(120);
        EXPECT_EQ(engine.active_scene_name(), scene);
        for (const LogLine& l : Log::get().captured()) {
            EXPECT_NE(l.level, LogLevel::Error) << scene << ": " << l.text;
        }
        Log::get().stop_capture();
    }
}

TEST_F(MiniGameScenes, FromTheGarageButtonThroughTheMenuToACrashTheScoresAndTheShare) {
    Log::get().set_console(false);
    Log::get().start_capture();
    Engine engine(EngineConfig{.data_dir = dir});
    NumberedScreen screen;
    engine.set_backend(&screen);
    std::vector<std::string> opened;
    engine.service<links::LinkOpener>().handler = [&](const std::string& path) {
        opened.push_back(path);
        return true;
    };
    scenes::register_all(engine);
    engine.prefs().set_int(KeyMasters::LastScore, 7);
    engine.load_scene_now(engine.build_index("0bMainMenu"));
    engine.frame();

    // The garage's button, by the mini-game menu's build position.
    ASSERT_TRUE(button(engine, "MiniGameButton")->press());
    ASSERT_TRUE(run_until(engine, 5, [&] { return engine.active_scene_name() == "Menu"; }));
    engine.frame();
    ASSERT_TRUE(button(engine, "Select")->press());  // on PLAY: the mode choice
    engine.frame();
    ASSERT_TRUE(button(engine, "PickUpMode")->press());
    ASSERT_TRUE(button(engine, "PlayButton")->press());
    ASSERT_TRUE(run_until(engine, 5, [&] { return engine.active_scene_name() == "Game"; }));
    EXPECT_EQ(engine.prefs().get_int(KeyMasters::GameMode), 1);
    EXPECT_EQ(engine.prefs().get_int(KeyMasters::MG5Tut), 1);  // the menu's tutorial is done
    engine.frame();

    auto* gm = engine.find_object_of_type<vx_GameManager>();
    ASSERT_NE(gm, nullptr);
    // Every level has its announcer line; the first one's plays a second into the run.
    ASSERT_FALSE(gm->Levels.empty());
    for (const vx_LevelInfo& level : gm->Levels) {
        ASSERT_TRUE(level.m_AudioClip) << level.Name;
        EXPECT_GT(level.m_AudioClip->length, 0.3f) << level.Name;
        float loudest = 0;
        for (float v : level.m_AudioClip->samples) loudest = std::max(loudest, std::abs(v));
        EXPECT_GT(loudest, 0.05f) << level.Name;
        EXPECT_LE(loudest, 1.0f) << level.Name;
    }
    ASSERT_TRUE(button(engine, "PlayButton")->press());
    EXPECT_FALSE(gm->isGameOver);
    engine.run_frames(70);
    EXPECT_TRUE(gm->VoiceSource->is_playing());
    EXPECT_EQ(gm->VoiceSource->clip, gm->Levels[0].m_AudioClip);
    // Hands off: standing in the middle of the floor, the block meets a bar sooner or later.
    // Two points on the way make the score something to check.
    engine.run_frames(50);
    gm->set_point(gm->point() + 1);
    gm->set_point(gm->point() + 1);
    ASSERT_TRUE(run_until(engine, 90, [&] { return gm->isGameOver; }));
    const int64_t crash = engine.time().frame_count;
    const int score = gm->GetCacheScore();
    EXPECT_GE(score, 2);

    // The game-over panel 1.5 s later, and the keys.
    ASSERT_TRUE(run_until(engine, 20, [&] {
        SceneObject* p = engine.find_with_tag("GameOverPanel");
        return p && p->active_in_hierarchy();
    }));
    auto* ui = engine.find_object_of_type<vx_UIManager>();
    EXPECT_EQ(ui->GameOverScoreText->text,
              "SCORE\n<size=200><b>" + std::to_string(score) + "</b></size>");
    EXPECT_EQ(ui->BestScoreText->text,
              "BEST SCORE\n<size=125><b>" + std::to_string(score) + "</b></size>");
    EXPECT_EQ(ui->LastScoreText->text, "LAST SCORE\n<size=125><b>7</b></size>");
    EXPECT_EQ(engine.prefs().get_int(KeyMasters::BestScore), score);
    EXPECT_EQ(engine.prefs().get_int(KeyMasters::LastScore),
              7);  // the visit's first run only reads it

    // Share once the picture is taken: the PNG of the screen as the block met the bar.
    ASSERT_TRUE(run_until(engine, 20, [&] { return gm->cacheScreenShot && !gm->takeInProgress; }));
    ASSERT_TRUE(button(engine, "ShareButton")->press());
    const auto png = dir / "MyRecordImage.png";
    ASSERT_TRUE(std::filesystem::exists(png));
    ASSERT_EQ(opened, std::vector<std::string>{png.string()});
    EXPECT_TRUE(Log::get().contains("File exits: True --- " + png.string()));
    ScreenImage shot;
    ASSERT_TRUE(read_png(png, shot));
    const int64_t shown = shot.rgba[0] | (shot.rgba[1] << 8);
    // The frame of the crash (the one on the screen when the game noticed it), not the
    // game-over panel seconds later.
    EXPECT_GE(shown, crash - 2);
    EXPECT_LE(shown, crash);

    // The menu leads back to the garage.
    ASSERT_TRUE(button(engine, "MenuButton")->press());
    ASSERT_TRUE(run_until(engine, 5, [&] { return engine.active_scene_name() == "Menu"; }));
    engine.frame();
    ASSERT_TRUE(button(engine, "BackToGarage")->press());
    ASSERT_TRUE(run_until(engine, 5, [&] { return engine.active_scene_name() == "0bMainMenu"; }));
    engine.set_backend(nullptr);
}

}  // namespace

// The autopilot (benchmarks, screenshots, --autopilot) also dodges in a run that someone else
// started: a player's press on PLAY before its own. A block that does not dodge meets a bar
// across its face within a few seconds.
TEST_F(MiniGameScenes, TheAutopilotDodgesInARunAPlayerStarted) {
    Log::get().set_console(false);
    Engine engine;
    scenes::register_all(engine);
    engine.set_asset(kAutopilotAsset, std::make_shared<float>(1.0f));
    engine.load_scene_now(engine.build_index("Game"));
    engine.run_frames(2);
    Button* play = button(engine, "PlayButton");
    ASSERT_NE(play, nullptr);
    play->press();
    auto* gm = engine.find_object_of_type<vx_GameManager>();
    ASSERT_NE(gm, nullptr);
    ASSERT_FALSE(gm->isGameOver);
    engine.run_frames(60 * 40);
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_EQ(gm->PlayTimes, 1);  // the same run: no crash and a restart in between
    EXPECT_GT(gm->point(), 0);    // and it took pick-ups on the way
}

namespace {

// Each mode's tutorial asks only for what the mode has, and only the player's moves count:
// the run's own placing of the block is no slide. The pick-up mode goes on to the gold cubes;
// the progressive mode, which has none, is done after the flip.
TEST_F(MiniGameScenes, EachModesTutorialAsksOnlyForWhatTheModeHasAndCountsThePlayersMoves) {
    struct Case {
        int mode;
        const char* after_flip;  // the hint after the flip, or "" when the tutorial is done
    };
    for (const Case& c : {Case{1, "GRAB THE GOLD CUBES TO SCORE"}, Case{2, ""}}) {
        SCOPED_TRACE(c.mode);
        Log::get().set_console(false);
        Engine engine(EngineConfig{.data_dir = dir});
        engine.prefs().set_int(KeyMasters::GameMode, c.mode);
        engine.prefs().erase(KeyMasters::MG1Tut);
        scenes::register_all(engine);
        engine.load_scene_now(engine.build_index("Game"));
        engine.run_frames(2);
        ASSERT_TRUE(button(engine, "PlayButton")->press());
        engine.run_frames(10);
        SceneObject* hint = engine.find("Hint");
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->get<Text>()->text, "HOLD A SIDE THIRD TO SLIDE INTO A CORNER");
        auto* sides = vx_ChangerManager::Instance(engine);
        ASSERT_NE(sides, nullptr);
        sides->Change(LevelSides::Left, false, true);  // a slide into the corner
        engine.run_frames(10);
        EXPECT_EQ(hint->get<Text>()->text, "TAP THE MIDDLE TO FLIP TO THE OPPOSITE FACE");
        sides->Flip();
        engine.run_frames(10);
        if (*c.after_flip) {
            EXPECT_EQ(hint->get<Text>()->text, c.after_flip);
            EXPECT_EQ(engine.prefs().get_int(KeyMasters::MG1Tut, 0), 0);
        } else {
            EXPECT_EQ(engine.prefs().get_int(KeyMasters::MG1Tut, 0), 1);
        }
    }
}

}  // namespace

}  // namespace pitlane::scenes

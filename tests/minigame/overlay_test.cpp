// The menu's carousel, modes and settings; the game overlay's score texts and panels; the combo.
#include <gtest/gtest.h>

#include "minigame/minigame_fixture.h"
#include "minigame/vx_menu_manager.h"
#include "minigame/vx_streak_manager.h"
#include "minigame/vx_ui_manager.h"
#include "platform/engine/audio/audio.h"

namespace pitlane::minigame {
using namespace pitlane::minigame::Glintcube;
using pitlane::testing::MiniGameFixture;

namespace {

// Builds a bare menu and a bare game overlay out of plain objects, then judges them by the texts,
// flags and stored preferences they leave behind. The menu fixture registers two scenes, so
// starting a game shows up as a change of the active scene's name. The overlay fixture extends the
// game fixture, so points and crashes made through f.gm show up in the score texts, the game over
// panel and the combo. Preferences link the steps: tests seed best and last scores before a run,
// and read mode, sound, quality and volume back after a call.
struct MenuFixture {
    Engine engine;
    vx_MenuManager* menu = nullptr;
    Text* name = nullptr;
    Text* hint = nullptr;
    SceneObject* modes = nullptr;
    std::vector<SceneObject*> pages;
    MenuFixture() {
        // The event hub is global and outlives an engine, so listeners left by an earlier test
        // have to go before this scene adds its own.
        vx_Event::Global().Clear();
        // The builder runs when the scene is loaded; until then the fixture's pointers are null or
        // empty.
        engine.register_scene("Menu", [this](Engine& e) {
            name = e.create_object("Name")->add<Text>();
            hint = e.create_object("Hint")->add<Text>();
            modes = e.create_object("Modes");
            modes->set_active(false);
            // PLAY has no page. The empty slot keeps page indices equal to menu indices, so
            // pages[1] belongs to OPTIONS.
            pages = {nullptr};
            for (int i = 1; i <= 4; ++i) {
                pages.push_back(e.create_object("Page" + std::to_string(i)));
                pages.back()->set_active(false);
            }
            menu = e.create_object("Menu")->add_configured<vx_MenuManager>([&](vx_MenuManager& m) {
                m.MenuNames = {"PLAY", "OPTIONS", "CREDITS", "INFO", "QUIT"};
                m.MenuNameText = name;
                m.NonSelectGMText = hint;
                m.GameModeUI = modes;
                for (SceneObject* p : pages) m.Menus.emplace_back(p);
            });
        });
        engine.register_scene("Game", [](Engine& e) { e.create_object("GameRoot"); });
        // Scene 0 is Menu, the first one registered. The frame after it gives the menu a step
        // before a test looks at it.
        engine.load_scene_now(0);
        engine.frame();
    }
};

TEST(Menu, TheCarouselWrapsBothWaysAndShowsTheNameAQuarterSecondLater) {
    MenuFixture f;
    EXPECT_EQ(f.name->text, "PLAY");
    // Going back from entry 0 wraps to 4, the last of five.
    f.menu->ChangeMenu(false);
    EXPECT_EQ(f.menu->CurrentMenu, 4);
    EXPECT_EQ(f.name->text, "PLAY");
    // Sixteen frames at 60 a second are about 0.27 s, just past the quarter second.
    f.engine.run_frames(16);
    EXPECT_EQ(f.name->text, "QUIT");
    f.menu->ChangeMenu(true);
    EXPECT_EQ(f.menu->CurrentMenu, 0);
    // Called while the previous change is still waiting to show its name; the text must end on the
    // latest entry, 1.
    f.menu->ChangeMenu(true);
    f.engine.run_frames(16);
    EXPECT_EQ(f.name->text, "OPTIONS");
    f.menu->LoadOption();
    EXPECT_TRUE(f.pages[1]->active_self());
    f.menu->ChangeMenu(true);
    f.menu->LoadOption();
    // Opening a page closes the one opened before it; moving the carousel alone is not what is
    // checked here.
    EXPECT_FALSE(f.pages[1]->active_self());
    EXPECT_TRUE(f.pages[2]->active_self());
}

TEST(Menu, PlayNeedsAModeAndATapDuringTheLoadStartsNoSecondOne) {
    MenuFixture f;
    // At entry 0 this opens the mode panel instead of a page.
    f.menu->LoadOption();
    EXPECT_TRUE(f.modes->active_self());
    // No mode is chosen yet, so a full second later the menu is still the active scene and the
    // hint is visible.
    f.menu->LoadScene();
    f.engine.run_frames(60);
    EXPECT_EQ(f.engine.active_scene_name(), "Menu");
    EXPECT_GT(f.hint->alpha(), 0.5f);
    f.menu->SelectGameMode(2);
    EXPECT_EQ(f.engine.prefs().get_int(KeyMasters::GameMode), 2);
    f.menu->LoadScene();
    // The second tap arrives before a frame has run, while the first load is still under way.
    f.menu->LoadScene();
    f.engine.run_frames(3);
    EXPECT_EQ(f.engine.active_scene_name(), "Game");
}

TEST(Menu, SettingsAreStoredAtOnce) {
    MenuFixture f;
    // No frame runs between a call and the read after it, so the value must be stored within the
    // call. Switches are kept as 0 or 1.
    f.menu->ChangeQuality(true);
    EXPECT_EQ(f.engine.prefs().get_int(KeyMasters::Quality), 1);
    f.menu->ChangeAudio(false);
    EXPECT_EQ(f.engine.prefs().get_int(KeyMasters::Sound), 0);
    f.menu->Volume(0.25f);
    EXPECT_FLOAT_EQ(f.engine.prefs().get_float(KeyMasters::Volume), 0.25f);
}

// Adds the overlay and combo components to a game fixture, with a text object of its own for each
// label they write.
struct OverlayFixture : MiniGameFixture {
    vx_UIManager* ui = nullptr;
    vx_StreakManager* streak = nullptr;
    Animator* menu_anim = nullptr;
    Animator* combo = nullptr;
    Text* text(const char* n) { return engine.create_object(n)->add<Text>(); }
    explicit OverlayFixture(pitlane::testing::MiniGameOptions o = {}) : MiniGameFixture(o) {
        engine.begin_creation_batch();
        SceneObject* go = engine.create_object("GameOverPanel");
        menu_anim = go->add<Animator>();
        SceneObject* badge = engine.create_object("NewBest");
        SceneObject* combo_obj = engine.create_object("Combo");
        combo = combo_obj->add<Animator>();
        // The combo test tells a pulse from rest by the name of the current state, so both states
        // must exist.
        combo->add_state({.name = "Idle", .length = 1});
        combo->add_state({.name = "Pum", .length = 0.2f});
        ui = engine.create_object("UI")->add_configured<vx_UIManager>([&](vx_UIManager& u) {
            u.ScoreText = text("Score");
            u.BestScoreText = text("Best");
            u.LastScoreText = text("Last");
            u.GameOverScoreText = text("GameOverScore");
            u.LevelGameOverText = text("Level");
            u.AudioEnableText = text("Audio");
            u.MenuAnim = menu_anim;
            u.NewHighScoreBox = badge;
        });
        streak = engine.create_object("Streak")->add_configured<vx_StreakManager>(
            [&](vx_StreakManager& s) {
                s.ComboText = text("ComboText");
                s.Anim = combo;
            });
        engine.end_creation_batch();
        frames(1);
    }
};

TEST(Overlay, TheGameOverPanelShowsTheRunBestLastAndLevelOneAndAHalfSecondsAfterTheCrash) {
    OverlayFixture f;
    // Stored before the run starts, so the run has older scores to beat and to show.
    f.engine.prefs().set_int(KeyMasters::BestScore, 3);
    f.engine.prefs().set_int(KeyMasters::LastScore, 2);
    f.start_run();
    for (int i = 0; i < 12; ++i) f.gm->set_point(f.gm->point() + 1);
    EXPECT_EQ(f.ui->ScoreText->text, "12");
    f.gm->GameOver();
    EXPECT_EQ(f.ui->GameOverScoreText->text, "SCORE\n<size=200><b>12</b></size>");
    EXPECT_EQ(f.ui->BestScoreText->text, "BEST SCORE\n<size=125><b>12</b></size>");
    // Best has already moved from 3 to this run's 12, while last still shows the 2 of the run
    // before it.
    EXPECT_EQ(f.ui->LastScoreText->text, "LAST SCORE\n<size=125><b>2</b></size>");
    EXPECT_EQ(f.ui->LevelGameOverText->text, "2");  // the level reached (12 > 10)
    EXPECT_TRUE(f.ui->NewHighScoreBox->active_self());
    EXPECT_FALSE(f.menu_anim->get_bool("show"));
    f.engine.set_time_scale(1);  // the level's slow motion would stretch the 1.5 s
    f.seconds(1.45);
    EXPECT_FALSE(f.menu_anim->get_bool("show"));
    // Set again so that the final tenth of a second also passes at full speed; 1.45 + 0.1 s then
    // brackets the 1.5 s delay.
    f.engine.set_time_scale(1);
    f.seconds(0.1);
    EXPECT_TRUE(f.menu_anim->get_bool("show"));
    EXPECT_TRUE(f.menu_anim->object().active_self());
}

TEST(Overlay, TheFreeModeUsesItsOwnKeysAndSizes) {
    OverlayFixture f({.mode = 2});
    // High enough that a run ended straight after its start cannot beat it, so the stored value
    // must appear unchanged.
    f.engine.prefs().set_int(KeyMasters::BestScoreProgresive, 999);
    f.start_run();
    f.gm->GameOver();
    EXPECT_EQ(f.ui->BestScoreText->text, "BEST SCORE\n<size=100><b>999</b></size>");
    // A search that starts at position 0 can match only there, so this is a prefix test. The score
    // that follows is left open.
    EXPECT_EQ(f.ui->LastScoreText->text.rfind("LAST SCORE\n<size=110><b>", 0), 0u);
}

TEST(Overlay, TurningSoundOffPausesAllAudioAtOnceAndStoresIt) {
    OverlayFixture f;
    // Sound starts enabled, so one toggle turns it off. The mixer is checked without a frame in
    // between.
    f.ui->SetAudioEnable();
    EXPECT_TRUE(f.engine.service<AudioMixer>().paused);
    EXPECT_EQ(f.engine.prefs().get_int(KeyMasters::Sound), 0);
    EXPECT_EQ(f.ui->AudioEnableText->text, "DISABLE");
}

TEST(Combo, TheThirdQuickPointShowsTwoWithoutAPulseAndTheFourthPulses) {
    OverlayFixture f;
    f.start_run();
    f.seconds(1);
    auto point = [&] { f.gm->set_point(f.gm->point() + 1); };
    point();
    // A first point has no quick one before it and counts 0. Further points 0.2 s apart make it 1,
    // 2 and 3, and the label appears from 2 on.
    EXPECT_EQ(f.streak->Combo, 0);
    f.seconds(0.2);
    point();
    EXPECT_EQ(f.streak->Combo, 1);
    EXPECT_FALSE(f.combo->get_bool("show"));
    f.seconds(0.2);
    point();
    EXPECT_EQ(f.streak->Combo, 2);
    EXPECT_EQ(f.streak->ComboText->text, "COMBO x2");
    EXPECT_TRUE(f.combo->get_bool("show"));
    // Showing the label for the first time leaves the animator at rest; the pulse comes with the
    // next point, when the label is already up.
    EXPECT_EQ(f.combo->get_current_state_info().name, "Idle");
    f.seconds(0.2);
    point();
    EXPECT_EQ(f.streak->ComboText->text, "COMBO x3");
    EXPECT_EQ(f.combo->get_current_state_info().name, "Pum");
    // A gap of 0.6 s ends the streak, whereas 0.2 s kept it alive, so the point after it counts
    // from 0 again.
    f.seconds(0.6);
    EXPECT_FALSE(f.combo->get_bool("show"));
    point();
    EXPECT_EQ(f.streak->Combo, 0);
}

}  // namespace

}  // namespace pitlane::minigame

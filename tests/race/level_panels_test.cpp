// A level scene's panels: GameManager's start (loading screen, panels, labels, the shrunk tank),
// the fuel-out game over, the fall into water, and the pause menu.
#include <gtest/gtest.h>

#include "ads/admanager.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "race/game_manager.h"
#include "race/level_select_scane.h"
#include "race/open_world_manager.h"
#include "race/race_hud.h"
#include "race/water_car_touch.h"

namespace pitlane::race {
using pitlane::ads::Admanager;

namespace {

// A level scene: a player car, the three tagged panels shown as built, the HUD texts, a shown
// loading overlay, and a GameManager of the given type.
struct Level {
    // No frame runs in here, so a test can still change the scene before the level starts.
    // Admanager keeps a static instance that outlives an engine, hence the reset before building
    // and again in the destructor.
    explicit Level(GameType type, int level_id = 0, float tank = 65) {
        Admanager::reset_for_tests();
        engine.prefs().set_int("Level_ID", level_id);
        engine.prefs().set_int("totalMoneyKey", 1234);
        engine.begin_creation_batch();
        loading = engine.create_object("LoadingScreen");
        loading->set_tag("Loading");
        SceneObject* car_obj = engine.create_object("Car");
        car_obj->set_tag("Player");
        car_obj->add<Rigidbody>();
        car = car_obj->add<VehicleController>();
        car->fuel_tank_capacity = tank;
        car->fuel_tank = tank;
        // The collider sits on an untagged child of the car, so code that receives it has to get
        // from the child to the tagged player.
        body = engine.create_object("Body", &car_obj->transform())->add<BoxCollider>();
        for (const char* tag : {"GameOverPanel", "PausePanel", "FinishPanel"}) {
            // Name and tag are the same string, so the tests can look up by name what is tagged
            // for the game.
            engine.create_object(tag)->set_tag(tag);
        }
        auto text = [&](const char* n) { return engine.create_object(n)->add<Text>(); };
        engine.create_object("HUD")->add_configured<RaceHud>([&](RaceHud& h) {
            h.Levelname_finish = text("Levelname_finish");
            h.Levelname_gameover = text("Levelname_gameover");
            h.LevelNameGamePlay = text("LevelNameGamePlay");
            h.Level_GameOverScore = text("Level_GameOverScore");
        });
        // The type is set while the component is being configured, so it is in place before the
        // manager's first frame.
        gm = engine.create_object("GameManager")->add_configured<GameManager>([&](GameManager& g) {
            g.gametype = type;
        });
        engine.end_creation_batch();
    }
    // A destructor body runs before the members are destroyed, so the engine still exists during
    // this reset.
    ~Level() { Admanager::reset_for_tests(); }
    // The name must belong to an active object with a Text, because neither lookup is checked for
    // null.
    std::string text(const char* name) { return engine.find(name)->get<Text>()->text; }
    // Inactive objects are not found, so false means hidden as well as absent.
    bool shown(const char* name) { return engine.find(name) != nullptr; }

    pitlane::ScopedLogCapture log_capture_;
    Engine engine;
    SceneObject* loading = nullptr;
    VehicleController* car = nullptr;
    Collider* body = nullptr;
    GameManager* gm = nullptr;
};

TEST(GameManager, EveryKindOfLevelHidesItsPanelsAndTheLoadingScreenAndAsksForAnInterstitial) {
    for (GameType type : {GameType::Drift, GameType::Parking, GameType::Stunt, GameType::Parking1,
                          GameType::Racing, GameType::FreeDrive}) {
        SCOPED_TRACE(static_cast<int>(type));
        Level l(type);
        l.engine.frame();
        for (const char* panel : {"GameOverPanel", "PausePanel", "FinishPanel", "LoadingScreen"}) {
            EXPECT_FALSE(l.shown(panel)) << panel;
        }
        // The manager keeps its own reference to the panel, which find can no longer reach once it
        // is hidden.
        EXPECT_EQ(l.gm->GameOverPanel->name(), "GameOverPanel");
        EXPECT_EQ(Log::get().count(" Full screen gösterildi: "), 1);
        const bool racing = type == GameType::Racing;
        // Only a race writes the label, and it counts from one: Level_ID 0 reads "Level : 1".
        EXPECT_EQ(l.text("LevelNameGamePlay"), racing ? "Level : 1" : "");
        // Free drive cuts the capacity to 65 / 13 = 5; the other types keep 65.
        EXPECT_EQ(l.car->fuel_tank_capacity, type == GameType::FreeDrive ? 5 : 65);
    }
}

TEST(GameManager, ARaceLabelsAllThreeTextsWithTheLevelNumber) {
    Level l(GameType::Racing, 6);
    l.engine.frame();
    for (const char* t : {"Levelname_finish", "Levelname_gameover", "LevelNameGamePlay"}) {
        EXPECT_EQ(l.text(t), "Level : 7");
    }
}

TEST(GameManager, FreeDriveRunsOnAThirteenthOfTheTank) {
    Level l(GameType::FreeDrive);
    l.engine.frame();
    // The constructor filled the tank to 65, so for a moment the level lies above the new capacity
    // of 5.
    EXPECT_EQ(l.car->fuel_tank_capacity, 5);
    l.engine.run_frames(2);  // the package's next fuel step holds the level to the capacity
    EXPECT_LE(l.car->fuel_tank, 5);
    EXPECT_TRUE(l.gm->fuelbool);
}

// The game is over where the gauge reads empty (it used to end at half a litre, a seventh of the
// free-drive tank still on the gauge), and the panel shows the balance, which is all it is.
TEST(GameManager, RunningOutOfFuelEndsTheGameOnceWithTheGaugeEmptyAndShowsTheBalance) {
    Level l(GameType::FreeDrive);
    l.engine.frame();
    l.car->use_fuel = false;  // keep each level where the case puts it
    l.car->fuel_tank = 0.4f;
    l.engine.frame();
    EXPECT_FALSE(l.shown("GameOverPanel")) << "over with fuel in the tank";
    l.car->fuel_tank = 0;
    l.engine.frame();
    EXPECT_TRUE(l.shown("GameOverPanel"));
    EXPECT_EQ(l.text("Level_GameOverScore"), "1,234 $");
    EXPECT_EQ(l.engine.prefs().get_int("totalMoneyKey"), 1234);
    EXPECT_EQ(l.engine.time().time_scale, 0);
    EXPECT_FALSE(l.gm->fuelbool);
    // Frames still run the manager at time scale 0. The tank is empty for the frame above and
    // these five, which makes the six fuelbool lines below, while the game over itself is logged
    // once.
    l.engine.run_frames(5);
    EXPECT_EQ(Log::get().count("dhhf1"), 1);
    // One request comes from the level's start and one from the game over.
    EXPECT_EQ(Log::get().count(" Full screen gösterildi: "), 2);
    EXPECT_EQ(Log::get().count("fuelbool : False"), 6);  // every frame it stays empty
}

TEST(GameManager, ALaterCopyRemovesItself) {
    Level l(GameType::FreeDrive);
    // The Ref turns false when its object is destroyed, where a raw pointer would dangle. Had the
    // copy run its start as well, the capacity would have gone on from 5 to 5 / 13, about 0.38.
    const Ref<GameManager> second = l.engine.create_object("Second")->add_configured<GameManager>(
        [](GameManager& g) { g.gametype = GameType::FreeDrive; });
    l.engine.run_frames(2);
    EXPECT_EQ(GameManager::instance.get(), l.gm);
    EXPECT_FALSE(second);
    EXPECT_EQ(l.car->fuel_tank_capacity, 5);  // divided once, not twice
}

TEST(WaterCarTouch, ThePlayersCarInTheWaterEndsTheGameOnce) {
    Level l(GameType::FreeDrive);
    SceneObject* water = l.engine.create_object("Water");
    water->add<BoxCollider>()->is_trigger = true;
    auto* touch = water->add<WaterCarTouch>();
    l.engine.frame();
    // Starts from a known scale of 1, so the 0 checked below has to come from the fall.
    l.engine.set_time_scale(1);
    SceneObject* other = l.engine.create_object("Log");
    // The trigger is called directly, so no collider has to be moved into the water.
    l.engine.call_trigger(touch, 1, *other->add<BoxCollider>());  // not the player: nothing
    EXPECT_TRUE(touch->water);
    l.engine.call_trigger(touch, 1, *l.body);
    EXPECT_FALSE(touch->water);
    EXPECT_TRUE(l.shown("GameOverPanel"));
    EXPECT_EQ(l.engine.time().time_scale, 0);
    // Undoes by hand what the first fall did, so that a second game over would be visible in the
    // panel and the time scale.
    l.gm->GameOverPanel->set_active(false);
    l.engine.set_time_scale(1);
    l.engine.call_trigger(touch, 1, *l.body);  // a second fall does nothing more
    EXPECT_FALSE(l.shown("GameOverPanel"));
    EXPECT_EQ(l.engine.time().time_scale, 1);
    EXPECT_EQ(Log::get().count("suyadüştü"), 1);
}

// Adds the pause menu to a race level and runs its first frame, so each test begins with both
// panels hidden.
struct PauseMenu : Level {
    PauseMenu() : Level(GameType::Racing) {
        menu = engine.create_object("Menu")->add<OpenWorldManager>();
        // The panel has to be looked up before the frame below: the level's start hides it, and
        // find would then return null.
        menu->pausePanel = engine.find("PausePanel");
        menu->SettingPanel = engine.create_object("Settings");
        menu->SettingPanel->set_active(false);
        engine.frame();
    }
    // Pressing on one frame and releasing on the next lets every call count as a new key press.
    // The empty script at the end leaves later frames without input.
    void press_escape() {
        engine.set_input_script([](Engine& e) { e.input().press_key(Key::Escape); });
        engine.frame();
        engine.set_input_script([](Engine& e) { e.input().release_key(Key::Escape); });
        engine.frame();
        engine.set_input_script({});
    }
    OpenWorldManager* menu = nullptr;
};

TEST(OpenWorldManager, PauseAndContinueSetTheTimeScaleAndThePanel) {
    PauseMenu p;
    p.menu->paused();
    EXPECT_TRUE(p.shown("PausePanel"));
    EXPECT_EQ(p.engine.time().time_scale, 0);
    p.menu->settingButton();
    EXPECT_FALSE(p.shown("PausePanel"));
    EXPECT_TRUE(p.shown("Settings"));
    p.menu->settingBackButton();
    EXPECT_TRUE(p.shown("PausePanel"));
    EXPECT_FALSE(p.shown("Settings"));
    // SkipLevel leaves the game frozen; it is Continue that sets the scale back to 1.
    p.menu->SkipLevel();
    EXPECT_EQ(p.engine.time().time_scale, 0);
    p.menu->Continue();
    EXPECT_FALSE(p.shown("PausePanel"));
    EXPECT_EQ(p.engine.time().time_scale, 1);
}

TEST(OpenWorldManager, EscapePausesResumesAndLeavesTheSettingsButNotAGameOver) {
    PauseMenu p;
    p.press_escape();
    EXPECT_TRUE(p.shown("PausePanel"));
    EXPECT_EQ(p.engine.time().time_scale, 0);
    p.menu->settingButton();
    // Escape acts on what is open: from the settings it goes back to the pause panel, and from
    // there the next press resumes.
    p.press_escape();
    EXPECT_TRUE(p.shown("PausePanel"));
    p.press_escape();
    EXPECT_FALSE(p.shown("PausePanel"));
    EXPECT_EQ(p.engine.time().time_scale, 1);
    // Time is frozen here with no pause panel open. Escape must neither open the panel nor restart
    // time, or a finished game would run on.
    p.engine.set_time_scale(0);  // a result menu or game over froze the game
    p.press_escape();
    EXPECT_FALSE(p.shown("PausePanel"));
    EXPECT_EQ(p.engine.time().time_scale, 0);
}

TEST(OpenWorldManager, RetryAndExitLoadBehindTheAdManagersLoadingScreen) {
    struct Case {
        void (OpenWorldManager::*op)();
        const char* scene_after;
        float time_scale_after;
    };
    // Retry ends with time running again, while Exit reaches the menu with the scale still at the
    // 0 that paused set.
    for (const Case& c : {Case{&OpenWorldManager::Retry, "Level", 1},
                          Case{&OpenWorldManager::Exit, "0bMainMenu", 0}}) {
        Admanager::reset_for_tests();
        pitlane::ScopedLogCapture quiet;
        Engine e;
        // Takes build index 0, which puts the menu at 1 and the level at 2, the index loaded
        // below.
        e.register_scene("Startup", [](Engine&) {});
        e.register_scene("0bMainMenu", [](Engine&) {});
        OpenWorldManager* menu = nullptr;
        SceneObject* screen = nullptr;
        e.register_scene("Level", [&](Engine& en) {
            screen = en.create_object("Loading");
            // The loading screen is kept across loads because it has to cover the change from one
            // scene to the next.
            en.keep_across_loads(*screen);
            screen->set_active(false);
            auto* ads = en.create_object("Ads")->add<Admanager>();
            ads->loadingScreen = screen;
            menu = en.create_object("Menu")->add<OpenWorldManager>();
            menu->pausePanel = en.create_object("Pause");
        });
        e.load_scene_now(2);
        e.frame();
        menu->paused();
        (menu->*c.op)();
        // Checked before another frame runs: the screen is up and the load is pending as soon as
        // the call returns.
        EXPECT_TRUE(screen->active_self());
        EXPECT_TRUE(Admanager::instance->async);
        for (int i = 0; i < 10; ++i) e.frame();
        // After Retry the scene is named Level just as before, so for that case the restored time
        // scale is the telling check.
        EXPECT_EQ(e.active_scene_name(), c.scene_after);
        EXPECT_EQ(e.time().time_scale, c.time_scale_after);
    }
    Admanager::reset_for_tests();
}

TEST(LevelSelectScane, FreeDriveLoadsByBuildPositionBehindTheAdManagersScreenAndKeepsTheKeys) {
    Admanager::reset_for_tests();
    pitlane::ScopedLogCapture quiet;
    Engine e;
    // Stored up front so that the last check can show free drive leaves the chosen level alone,
    // unlike LoadLevel, which overwrites it.
    e.prefs().set_int("Level_ID", 4);
    LevelSelectScane* select = nullptr;
    SceneObject* screen = nullptr;
    e.register_scene("0bMainMenu", [&](Engine& en) {
        screen = en.create_object("Loading");
        screen->set_active(false);
        en.create_object("Ads")->add<Admanager>()->loadingScreen = screen;
        select = en.create_object("Select")->add<LevelSelectScane>();
    });
    e.register_scene("FreeDrive", [](Engine&) {});
    e.load_scene_now(0);
    e.frame();
    // The argument is a build index, not a level index: FreeDrive is registered second, so it is
    // 1.
    select->OpenWorldLoadLevel(1);
    EXPECT_TRUE(screen->active_self());
    // An ASSERT, because the next line dereferences async.
    ASSERT_TRUE(Admanager::instance->async);
    EXPECT_EQ(Admanager::instance->async->build_index, 1);
    for (int i = 0; i < 10; ++i) e.frame();
    EXPECT_EQ(e.active_scene_name(), "FreeDrive");
    EXPECT_EQ(e.prefs().get_int("Level_ID"), 4);
    Admanager::reset_for_tests();
}

}  // namespace

}  // namespace pitlane::race

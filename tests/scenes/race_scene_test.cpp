// Whole races in the race scene, headless: with nobody at the wheel the clock runs out. (The
// autopilot's races are in tests/app, where the autopilot lives.)
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"

#include "platform/car_physics/vehicle_controller.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/render.h"
#include "race/level_manager.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/content/race_tracks.h"
#include "scenes/race/race_scene.h"
#include "scenes/scenes.h"
#include "state/saved_keys.h"

namespace pitlane::scenes {

namespace {

struct RaceRun {
    bool frozen = false;  // a result menu froze the game
    double seconds = 0;   // of game time until then
    int balance = 0;
    bool won = false, lost = false;
};

RaceRun run_race(int level) {
    Log::get().set_console(false);
    Log::get().start_capture();
    Engine engine;
    scenes::register_all(engine);
    engine.prefs().set_int("Level_ID", level);
    engine.load_scene_now(engine.build_index("Race"));
    RaceRun run;
    // Ten minutes of game time is more than any level's clock.
    for (int f = 0; f < 60 * 600 && engine.time().time_scale > 0; ++f) engine.frame();
    run.frozen = engine.time().time_scale == 0;
    run.seconds = engine.time().time;
    run.balance = engine.prefs().get_int("totalMoneyKey");
    run.won = engine.find("WinMenu") != nullptr;
    run.lost = engine.find("LoseMenu") != nullptr;
    Log::get().stop_capture();
    Log::get().set_console(true);
    return run;
}

TEST(RaceScene, HasALevelPerTrackAndStartsTheStoredOne) {
    Log::get().set_console(false);
    Engine engine;
    scenes::register_all(engine);
    EXPECT_EQ(scenes::race_level_count(), static_cast<int>(scenes::race_tracks().size()));
    engine.prefs().set_int("Level_ID", 5);
    engine.load_scene_now(engine.build_index("Race"));
    engine.run_frames(3);
    EXPECT_NE(engine.find("Level_5"), nullptr);
    EXPECT_EQ(engine.find("Level_0"), nullptr);
    ASSERT_NE(engine.find("PlayerPosition"), nullptr);
    EXPECT_NE(engine.find_with_tag("Player"), nullptr);
    EXPECT_EQ(engine.find_all_with_tag("aiCar").size(), 2u);
    Log::get().set_console(true);
}

// Every car template carries the garage's paint loader; on a computer car it must not put the
// player's saved colour for that model over the rival's own paint.
TEST(RaceScene, ComputerCarsKeepTheirOwnPaint) {
    Log::get().set_console(false);
    Engine engine;
    scenes::register_all(engine);
    engine.prefs().set_int("Level_ID", 0);
    for (int car = 0; car < static_cast<int>(scenes::car_catalogue().size()); ++car)
        engine.prefs().set_int(keys::car_color(car), 0);
    engine.prefs().set_int(keys::kFirstColor, keys::kOwned);
    engine.load_scene_now(engine.build_index("Race"));
    engine.run_frames(3);
    const std::vector<SceneObject*> rivals = engine.find_all_with_tag("aiCar");
    ASSERT_EQ(rivals.size(), 2u);
    const Color a = rivals[0]
                        ->transform()
                        .find("Body/Shell")
                        ->object()
                        .get<MeshRenderer>()
                        ->material()
                        ->color();
    const Color b = rivals[1]
                        ->transform()
                        .find("Body/Shell")
                        ->object()
                        .get<MeshRenderer>()
                        ->material()
                        ->color();
    EXPECT_FALSE(a.r == b.r && a.g == b.g && a.b == b.b) << "both rivals wear the same paint";
    Log::get().set_console(true);
}

// The player's rims, spoiler and neon are bought per car model; a computer car of the same model
// must still wear the factory's (the first of each), while the player's car wears the purchase.
TEST(RaceScene, ComputerCarsWearTheFactoryItemsNotThePlayersPurchases) {
    Log::get().set_console(false);
    Engine engine;
    scenes::register_all(engine);
    engine.prefs().set_int("Level_ID", 0);
    for (int car = 0; car < 16; ++car) {
        engine.prefs().set_int(keys::item_id(car, "Wheel"), 3);
        engine.prefs().set_int(keys::item_id(car, "Spoiler"), 2);
        engine.prefs().set_int(keys::item_id(car, "Neon"), 4);
    }
    engine.load_scene_now(engine.build_index("Race"));
    engine.run_frames(3);
    auto shown = [](SceneObject* car, const char* path) {
        Transform* t = car->transform().find(path);
        return t && t->object().active_self();
    };
    const std::vector<SceneObject*> rivals = engine.find_all_with_tag("aiCar");
    ASSERT_EQ(rivals.size(), 2u);
    for (SceneObject* rival : rivals) {
        SCOPED_TRACE(rival->name());
        EXPECT_TRUE(shown(rival, "Wheel_FL_Model/Rim0"));
        EXPECT_FALSE(shown(rival, "Wheel_FL_Model/Rim3"));
        EXPECT_FALSE(shown(rival, "Spoiler2"));
        EXPECT_FALSE(shown(rival, "Neon4"));
    }
    SceneObject* player = engine.find_with_tag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(shown(player, "Wheel_FL_Model/Rim3"));
    EXPECT_TRUE(shown(player, "Neon4"));
    Log::get().set_console(true);
}

// On a 4:3 screen both computer cars beside the player's on the grid are in the picture (their
// outer sides were cut off by the chase camera's 16:9 framing).
TEST(RaceScene, BothComputerCarsAreOnScreenAtTheStartAtFourThree) {
    Log::get().set_console(false);
    Engine engine;
    scenes::register_all(engine);
    engine.prefs().set_int("Level_ID", 0);
    engine.input().set_screen_size(1024, 768);
    engine.load_scene_now(engine.build_index("Race"));
    engine.run_frames(120);  // the chase camera settles behind the car
    Camera* cam = Camera::main(engine);
    ASSERT_NE(cam, nullptr);
    const std::vector<SceneObject*> rivals = engine.find_all_with_tag("aiCar");
    ASSERT_EQ(rivals.size(), 2u);
    for (SceneObject* rival : rivals) {
        SCOPED_TRACE(rival->name());
        // The car's outer side: half a car's width beyond its centre, away from the player's.
        const Vec3 centre = rival->transform().position();
        const float out = centre.x < 0 ? -1.0f : 1.0f;
        const Vec3 side = centre + rival->transform().right() * (out * 0.9f);
        const Vec3 at = cam->world_to_screen_point(side);
        EXPECT_GT(at.z, 0);
        EXPECT_GT(at.x, 0);
        EXPECT_LT(at.x, 1024);
    }
    Log::get().set_console(true);
}

// A driver sits in every race car, hands on a wheel that turns with the car's steering; the
// showroom's car stays empty.
TEST(RaceScene, EveryRaceCarHasADriverWhoTurnsTheWheel) {
    Log::get().set_console(false);
    Engine engine;
    scenes::register_all(engine);
    engine.prefs().set_int("Level_ID", 0);
    engine.load_scene_now(engine.build_index("Race"));
    engine.run_frames(3);
    std::vector<SceneObject*> cars = engine.find_all_with_tag("aiCar");
    cars.push_back(engine.find_with_tag("Player"));
    ASSERT_EQ(cars.size(), 3u);
    // Into the race, the player's car steering right with the key: every wheel follows its
    // car's steering (a full lock is a third of a turn), and every car steers somewhere.
    for (int f = 0; f < 60 * 6; ++f) engine.frame();
    engine.input().press_key(Key::Right);
    float most[3] = {}, last[3] = {};
    for (size_t i = 0; i < cars.size(); ++i)
        last[i] = cars[i]->get<VehicleController>()->steer_input;
    for (int f = 0; f < 60 * 4; ++f) {
        engine.frame();
        for (size_t i = 0; i < cars.size(); ++i) {
            SCOPED_TRACE(cars[i]->name());
            Transform* wheel = cars[i]->transform().find("Cabin/RaceDriver/SteeringWheel");
            ASSERT_NE(wheel, nullptr);
            const float steer = cars[i]->get<VehicleController>()->steer_input;
            Vec3 e = wheel->local_euler_angles();
            float z = std::fmod(e.z + 540.0f, 360.0f) - 180.0f;
            // The car may take its steering after the driver looked, in the same frame.
            const float off = std::min(std::abs(z + steer * 120), std::abs(z + last[i] * 120));
            EXPECT_LT(off, 1.0f) << "frame " << f << ": " << z << " for " << steer;
            last[i] = steer;
            most[i] = std::max(most[i], std::abs(steer));
        }
    }
    engine.input().release_key(Key::Right);
    for (size_t i = 0; i < cars.size(); ++i) EXPECT_GT(most[i], 0.2f) << cars[i]->name();
    engine.load_scene_now(engine.build_index("0bMainMenu"));
    engine.run_frames(3);
    for (SceneObject* o : engine.all_objects()) EXPECT_NE(o->name(), "RaceDriver");
    Log::get().set_console(true);
}

TEST(RaceScene, NobodyDrivingRunsTheClockOut) {
    const RaceRun run = run_race(0);
    EXPECT_TRUE(Log::get().contains("Kaybettin"));
    EXPECT_FALSE(Log::get().contains("finish0"));
    EXPECT_TRUE(run.lost);
    EXPECT_EQ(run.balance, 0);
    // The clock: 2 s pause, four 1.3 s steps, then the level's limit, then 1 s to freeze.
    EXPECT_GT(run.seconds, 7.2 + 60);
}

}  // namespace

}  // namespace pitlane::scenes

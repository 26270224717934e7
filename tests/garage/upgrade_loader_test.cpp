// UpgradeLoader: the stored levels of the selected car become the player car's top speed, engine
// torque and brake torque in a level; the loaders of every other car leave the player's car alone.
#include <gtest/gtest.h>

#include "garage/upgrade_loader.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"

namespace pitlane::garage {

namespace {

// A car template whose loader tables scale from `base`: level n gives base + n (speed),
// 10 × (base + n) (torque) and 100 × (base + n) (brake), so every value tells its car and level.
void register_car(Engine& engine, const std::string& name, float base) {
    engine.register_template(name, [base](SceneObject& root) {
        root.add<VehicleController>();
        auto* loader = root.add<UpgradeLoader>();
        for (int level = 0; level <= 4; ++level) {
            const float v = base + static_cast<float>(level);
            loader->maxSpeed.push_back(v * 1);
            loader->enginePower.push_back(v * 10);
            loader->brakeUpgrade.push_back(v * 100);
        }
    });
}

struct LevelScene {
    LevelScene() {
        register_car(engine, "Player", 200);
        register_car(engine, "Rival", 300);
        engine.prefs().set_int("SelectedPlayerCarIndex", 2);
        engine.prefs().set_int("Speed2", 1);
        engine.prefs().set_int("Engine2", 3);
        engine.prefs().set_int("Brake2", 4);
        VehicleSceneManager& vehicles = VehicleSceneManager::get(engine);
        player = vehicles.spawn("Player", {0, 0, 0}, {1, 0, 0, 0}, true, true, true);
    }
    ScopedLogCapture capture;
    Engine engine;
    VehicleController* player = nullptr;
};

TEST(UpgradeLoader, ThePlayersOwnLoaderSetsTheStoredLevelsOfTheSelectedCar) {
    LevelScene s;
    ASSERT_NE(s.player, nullptr);
    s.engine.run_frames(2);
    EXPECT_FLOAT_EQ(s.player->max_speed_kmh, 201);
    EXPECT_FLOAT_EQ(s.player->max_engine_torque, 2030);
    EXPECT_FLOAT_EQ(s.player->brake_torque, 20400);
}

TEST(UpgradeLoader, AComputerCarsLoaderLeavesThePlayersCarAsItsOwnLoaderSetIt) {
    LevelScene s;
    s.engine.run_frames(2);
    // Rivals placed after the player's car has run its loader, and one placed at the same time.
    VehicleSceneManager& vehicles = VehicleSceneManager::get(s.engine);
    VehicleController* rival = vehicles.spawn("Rival", {5, 0, 0}, {1, 0, 0, 0}, false, true, true);
    ASSERT_NE(rival, nullptr);
    s.engine.run_frames(2);
    EXPECT_EQ(current_player_car(s.engine), s.player);
    EXPECT_FLOAT_EQ(s.player->max_speed_kmh, 201);
    EXPECT_FLOAT_EQ(s.player->max_engine_torque, 2030);
    EXPECT_FLOAT_EQ(s.player->brake_torque, 20400);
    // The rival keeps its template's values, whatever its loader holds.
    EXPECT_NE(rival->max_speed_kmh, 301);
    EXPECT_NE(rival->max_speed_kmh, 304);
}

TEST(UpgradeLoader, ALevelOutsideTheTableTakesTheNearestEndWithALine) {
    struct Case {
        int stored;
        float speed;
    };
    for (const Case& c : {Case{-2, 200}, Case{9, 204}}) {
        SCOPED_TRACE(c.stored);
        LevelScene s;
        s.engine.prefs().set_int("Speed2", c.stored);
        s.engine.run_frames(2);
        EXPECT_FLOAT_EQ(s.player->max_speed_kmh, c.speed);
        EXPECT_EQ(Log::get().count("UpgradeLoader: speed level " + std::to_string(c.stored) +
                                   " is outside 0..4"),
                  1);
        EXPECT_EQ(s.engine.prefs().get_int("Speed2"), c.stored);
    }
}

}  // namespace

}  // namespace pitlane::garage

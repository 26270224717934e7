// CarSpawn: the selected car placed as the player's car when a level scene opens.
#include <gtest/gtest.h>

#include "garage/car_spawn.h"
#include "platform/car_physics/player_driver.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"

namespace pitlane::garage {

namespace {

// Three bare car templates that start held and switched off, so that the spawn's flags show.
struct SpawnScene {
    // The order matters: CarSpawn places its car as soon as it is added, so the templates, the
    // vehicle list, the saved selection and the marker's position and rotation must all be in
    // place before the last line.
    explicit SpawnScene(int selected) {
        auto list = std::make_shared<VehicleList>();
        for (const char* name : {"CarA", "CarB", "CarC"}) {
            // The template is registered under the same name that goes into the list, which is how
            // a list entry leads to an object to build.
            engine.register_template(name, [](SceneObject& root) {
                auto* vc = root.add<VehicleController>();
                vc->can_control = false;
                vc->engine_running = false;
            });
            list->vehicles.push_back({name, {}});
        }
        engine.set_asset(VehicleList::kAsset, list);
        engine.prefs().set_int("SelectedPlayerCarIndex", selected);
        SceneObject* marker = engine.create_object("CarSpawn");
        marker->transform().set_position({12, 0.5f, -40});
        marker->transform().set_rotation(euler_to_quat({0, 90, 0}));
        spawn = marker->add<CarSpawn>();
    }
    // Comes before the engine, so it is already capturing when the constructor makes CarSpawn
    // report a bad index.
    ScopedLogCapture capture;
    Engine engine;
    CarSpawn* spawn = nullptr;
};

// The index 3 is one past the last of the three cars and -1 lies below the first, so both ends of
// the range are covered.
TEST(CarSpawn, PlacesTheSelectedCarAsThePlayersCarOrFallsBackToCarZero) {
    struct Case {
        int selected;
        const char* car;
        const char* error;  // the one error line, or nullptr
    };
    for (const Case& c : {
             Case{0, "CarA(Clone)", nullptr},
             Case{2, "CarC(Clone)", nullptr},
             Case{3, "CarA(Clone)", "CarSpawn: car 3 is not in the vehicle list; using car 0"},
             Case{-1, "CarA(Clone)", "CarSpawn: car -1 is not in the vehicle list; using car 0"},
         }) {
        SCOPED_TRACE(c.selected);
        SpawnScene s(c.selected);
        // Placed when created, before any car's first frame.
        EXPECT_EQ(s.spawn->index, c.selected);
        VehicleController* car = current_player_car(s.engine);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->object().name(), c.car);
        EXPECT_EQ(car->object().tag(), "Player");
        EXPECT_TRUE(car->object().active_self());
        EXPECT_TRUE(car->can_control);
        EXPECT_TRUE(car->engine_running);
        EXPECT_NE(car->object().get<PlayerDriver>(), nullptr);
        EXPECT_NEAR(glm::distance(car->transform().position(), Vec3(12, 0.5f, -40)), 0, 1e-4);
        // A quaternion and its negative describe the same rotation, so the dot product may be 1 or
        // -1; the absolute value accepts both.
        EXPECT_NEAR(std::abs(glm::dot(car->transform().rotation(), euler_to_quat({0, 90, 0}))), 1,
                    1e-5);
        int errors = 0;
        // Adds 1 for an error line and 0 for others, so a second error would fail the test even if
        // the expected text is present.
        for (const LogLine& l : Log::get().captured()) errors += l.level == LogLevel::Error;
        EXPECT_EQ(errors, c.error ? 1 : 0);
        if (c.error) {
            EXPECT_TRUE(Log::get().contains(c.error));
        }
        s.engine.run_frames(2);
        // The same pointer shows that running frames neither replaces the car nor builds another
        // player car.
        EXPECT_EQ(current_player_car(s.engine), car);
    }
}

// The preference is left unset, so the index comes from the default, and 0 must be accepted as a
// normal choice.
TEST(CarSpawn, WithNoSavedSelectionItIsCarZero) {
    ScopedLogCapture capture;
    Engine engine;
    auto list = std::make_shared<VehicleList>();
    engine.register_template("Only", [](SceneObject& root) { root.add<VehicleController>(); });
    list->vehicles.push_back({"Only", {}});
    engine.set_asset(VehicleList::kAsset, list);
    auto* spawn = engine.create_object("CarSpawn")->add<CarSpawn>();
    EXPECT_EQ(spawn->index, 0);
    ASSERT_NE(current_player_car(engine), nullptr);
    EXPECT_EQ(current_player_car(engine)->object().name(), "Only(Clone)");
}

}  // namespace

}  // namespace pitlane::garage

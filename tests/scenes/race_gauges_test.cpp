// The race HUD's read-outs in a real level: the speed, the lap, the wrong-way notice with its
// arrow, and the on-screen pedal lit while the keyboard holds the throttle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rotation.h"
#include "race/level_manager.h"
#include "race/race_gauges.h"
#include "scenes/content/ui_colors.h"
#include "scenes/scenes.h"

namespace pitlane::scenes {
using pitlane::race::LevelManager;
using pitlane::race::RaceGauges;
using pitlane::race::wrong_way_arrow_degrees;

namespace {

struct Level1 {
    Level1() {
        Log::get().set_console(false);
        scenes::register_all(engine);
        engine.load_scene_now(engine.build_index("Race"));
        for (int i = 0; i < 60 * 8 && !(lm && lm->startcount); ++i) {
            engine.frame();
            if (!lm) lm = engine.find_object_of_type<LevelManager>();
        }
        car = current_player_car(engine);
    }
    ~Level1() { Log::get().set_console(true); }
    Text* text(const char* name) { return engine.find(name)->get<Text>(); }
    Color pad(const char* name) { return engine.find(name)->get<Image>()->color; }

    ScopedLogCapture capture;
    Engine engine;
    LevelManager* lm = nullptr;
    VehicleController* car = nullptr;
};

TEST(RaceGauges, SpeedLapAndLitPedalOnTheWayOfTheRace) {
    Level1 race;
    ASSERT_NE(race.car, nullptr);
    EXPECT_EQ(race.pad("Throttle"), scenes::colors::kPedalPad);
    race.engine.input().press_key(Key::Up);
    race.engine.run_frames(60 * 3);
    EXPECT_EQ(race.pad("Throttle"), scenes::colors::kPedalHeld);
    EXPECT_EQ(race.pad("Brake"), scenes::colors::kPedalPad);
    const int kmh = static_cast<int>(std::lround(race.car->speed_kmh()));
    EXPECT_GT(kmh, 20);
    // The read-out settles ten times a second: within a tenth of a second's gain of the car.
    const std::string shown = race.text("Speedometer")->text;
    ASSERT_GT(shown.size(), 5u);
    EXPECT_EQ(shown.substr(shown.size() - 5), " km/h");
    EXPECT_NEAR(std::stoi(shown), kmh, 3) << shown;
    EXPECT_EQ(race.text("LapCounter")->text, "Lap 1/2");
    EXPECT_EQ(race.engine.find("WrongWay"), nullptr);  // not showing
    race.engine.input().release_key(Key::Up);
    race.engine.run_frames(30);  // the key's axis eases back to nothing
    EXPECT_EQ(race.pad("Throttle"), scenes::colors::kPedalPad);
}

TEST(RaceGauges, TurnedRoundTheNoticeShowsAfterASecondWithAnArrow) {
    Level1 race;
    ASSERT_NE(race.car, nullptr);
    // Turned round on the grid, then off along the road the wrong way.
    Rigidbody* body = race.car->body();
    ASSERT_NE(body, nullptr);
    body->set_rotation(body->rotation() * euler_to_quat({0, 180, 0}));
    race.engine.input().press_key(Key::Up);
    race.engine.run_frames(60 * 4);
    ASSERT_GT(race.car->speed_kmh(), 15);
    SceneObject* notice = race.engine.find("WrongWay");
    ASSERT_NE(notice, nullptr);
    const std::string shown = notice->get<Text>()->text;
    EXPECT_TRUE(shown == "<< WRONG WAY" || shown == "WRONG WAY >>") << shown;
    // The arrow under the words points back along the road, and to the side the text says.
    SceneObject* arrow = race.engine.find("WrongWayArrow");
    ASSERT_NE(arrow, nullptr);
    const float deg = arrow->get<UiRotation>()->degrees;
    EXPECT_GT(std::abs(deg), 110) << deg;
    EXPECT_EQ(deg < 0, shown == "<< WRONG WAY") << deg;
}

// The arrow's turn on the screen for a table of headings: x is the car's right, z ahead, y up;
// the way of the race ahead points straight up (0), to the right turns clockwise (positive).
TEST(RaceGauges, WrongWayArrowTurnsFromTheCarsHeadingToTheWayOfTheRace) {
    struct Case {
        const char* name;
        Vec3 facing, way;
        float degrees;
    };
    const float s = std::sqrt(0.5f);
    for (const Case& c : {
             Case{"ahead", {0, 0, 1}, {0, 0, 1}, 0},
             Case{"right", {0, 0, 1}, {1, 0, 0}, 90},
             Case{"left", {0, 0, 1}, {-1, 0, 0}, -90},
             Case{"behind", {0, 0, 1}, {0, 0, -1}, 180},
             Case{"behind, a hair to the left", {0, 0, 1}, {-0.001f, 0, -1}, -179.94f},
             Case{"ahead right", {0, 0, 1}, {s, 0, s}, 45},
             Case{"back right", {0, 0, 1}, {s, 0, -s}, 135},
             Case{"car heading east, race going north", {1, 0, 0}, {0, 0, 1}, -90},
             Case{"car heading west, race going south-west", {-1, 0, 0}, {-s, 0, -s}, -45},
             Case{"slopes flattened", {0, 0.6f, 0.8f}, {0.6f, -0.8f, 0}, 90},
             Case{"way straight up: no turn", {0, 0, 1}, {0, 1, 0}, 0},
             Case{"car on its nose: no turn", {0, -1, 0}, {1, 0, 0}, 0},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(wrong_way_arrow_degrees(c.facing, c.way), c.degrees, 0.01f);
    }
}

}  // namespace

}  // namespace pitlane::scenes

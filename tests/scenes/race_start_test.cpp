// The start of a race as a player with a fast car has it: the car bought, the countdown waited
// out with the throttle key down, the wheel left straight. Off the grid it must go where it
// points, and no car may touch another while they leave it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/physics.h"
#include "race/level_manager.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/scenes.h"
#include "state/names.h"
#include "state/saved_keys.h"

namespace pitlane::scenes {

namespace {

float flat_yaw_deg(const Transform& t) {
    const Vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// The colliders of the car's body box grown by `margin_m` reaches on `layers`, other than the
// car's own.
bool body_touches(Engine& e, VehicleController& car, float margin_m, LayerMask layers) {
    for (Transform* c : car.transform().children()) {
        if (c->object().name() != "Body") continue;
        const BoxCollider* box = c->object().get<BoxCollider>();
        if (!box) return false;
        const Transform& bt = c->object().transform();
        const Vec3 centre = bt.position() + bt.rotation() * box->center;
        for (Collider* h : e.physics().overlap_box(centre, box->size * 0.5f + Vec3(margin_m),
                                                   bt.rotation(), layers)) {
            if (h->attached_rigidbody() != car.body()) return true;
        }
        return false;
    }
    return false;
}

struct StartRun {
    // The player's heading against its heading on the grid, until it first meets a barrier (a
    // car that is not steered runs into the outside of a starting bend, which turns it).
    float worst_yaw_deg = 0;
    float barrier_at_m = -1;  // how far it went before that; -1: it never met one
    float driven_m = 0;
    std::vector<std::string> touched;  // the cars that touched another, and when
};

// Level `level` (0-based) in catalogue car `car`, Up held from the start to `seconds` after
// the countdown.
StartRun full_throttle_off_the_grid(int level, int car, double seconds) {
    ScopedLogCapture log;
    Engine engine;
    scenes::register_all(engine);
    engine.prefs().set_int(std::string(keys::kLevelId), level);
    engine.prefs().set_int(std::string(keys::kSelectedPlayerCarIndex), car);
    engine.load_scene_now(engine.build_index("Race"));
    engine.run_frames(2);
    SceneObject* player_obj = engine.find_with_tag(std::string(names::kPlayerTag));
    auto* race = engine.find_object_of_type<race::LevelManager>();
    EXPECT_NE(player_obj, nullptr);
    EXPECT_NE(race, nullptr);
    StartRun run;
    if (!player_obj || !race) return run;
    VehicleController* player = player_obj->get<VehicleController>();
    std::vector<VehicleController*> cars = {player};
    for (SceneObject* ai : engine.find_all_with_tag(std::string(names::kAiCarTag))) {
        cars.push_back(ai->get<VehicleController>());
    }
    engine.input().press_key(Key::Up);
    // The pause and the countdown: the cars are held.
    for (int f = 0; f < 60 * 20 && !race->startcount; ++f) engine.frame();
    EXPECT_TRUE(race->startcount) << "the countdown never ended";
    engine.frame();
    const Transform& t = player->transform();
    const float yaw0 = flat_yaw_deg(t);
    const Vec3 p0 = t.position();
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
        engine.frame();
        run.driven_m = glm::distance(t.position(), p0);
        if (run.barrier_at_m < 0 && body_touches(engine, *player, 0.05f, layer_bit(kWallLayer))) {
            run.barrier_at_m = run.driven_m;
        }
        if (run.barrier_at_m < 0) {
            run.worst_yaw_deg = std::max(run.worst_yaw_deg,
                                         std::abs(std::remainder(flat_yaw_deg(t) - yaw0, 360.0f)));
        }
        for (VehicleController* c : cars) {
            if (c && body_touches(engine, *c, 0.02f, layer_bit(kVehicleLayer))) {
                run.touched.push_back(c->object().name() + " at " +
                                      std::to_string(static_cast<float>(f) / 60) + " s");
            }
        }
    }
    engine.input().release_key(Key::Up);
    return run;
}

int catalogue_index(const char* name) {
    const auto& cars = car_catalogue();
    for (size_t i = 0; i < cars.size(); ++i) {
        if (cars[i].display_name == name) return static_cast<int>(i);
    }
    return -1;
}

// Every car of the catalogue off every grid of the first five levels, the throttle down and the
// wheel straight. The computer cars start 4.5 m to each side and their lines lie nearer the
// middle: they used to pull over onto them at once, into the flank of the player's car when it
// was no quicker off the line than they were (levels 1, 2 and 5, after 2.1 to 2.5 s; the knock
// turned the player's car 13 to 30 degrees).
class GridStart : public ::testing::TestWithParam<int> {};

TEST_P(GridStart, NoCarTouchesAnotherAndThePlayerGoesStraight) {
    const int car = GetParam();
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        const StartRun run = full_throttle_off_the_grid(level, car, 3.0);
        EXPECT_LT(run.worst_yaw_deg, 10) << "yaw, degrees, before meeting a barrier";
        EXPECT_GT(run.driven_m, 15) << "drove off";
        EXPECT_TRUE(run.touched.empty()) << run.touched.front();
    }
}

INSTANTIATE_TEST_SUITE_P(RaceStart, GridStart,
                         ::testing::Range(0, static_cast<int>(car_catalogue().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return car_catalogue()[static_cast<size_t>(info.param)].display_name;
                         });

// The Tempest bought and driven off level 1's grid flat out, as the report had it: it leaves
// the grid straight and clear of the computer cars. Level 1 starts in a bend, so a car not
// steered meets the outside barrier after about 30 m; that, not the car, turns it.
TEST(RaceStart, TheTempestAtFullThrottleLeavesLevelOnesGridStraight) {
    const int tempest = catalogue_index("Tempest");
    ASSERT_GE(tempest, 0);
    const StartRun run = full_throttle_off_the_grid(0, tempest, 4.0);
    EXPECT_LT(run.worst_yaw_deg, 10) << "yaw, degrees, before meeting a barrier";
    EXPECT_GT(run.barrier_at_m, 25) << "the starting bend's barrier, metres from the grid";
    EXPECT_TRUE(run.touched.empty()) << run.touched.front();
}

}  // namespace

}  // namespace pitlane::scenes

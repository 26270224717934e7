// The player's car in a real race level, after the countdown: tipped over, left beside the road
// or asked for with the R key, it is put back on the road facing the way of the race, with a
// notice; and a car that brushes the barrier slides along it and drives on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/text.h"
#include "race/level_manager.h"
#include "race/track_path.h"
#include "scenes/content/race_tracks.h"
#include "scenes/scenes.h"

namespace pitlane::scenes {
using pitlane::race::build_track_path;
using pitlane::race::LevelManager;
using pitlane::race::TrackPath;

namespace {

struct LiveRace {
    explicit LiveRace(int level = 0) {
        Log::get().set_console(false);
        scenes::register_all(engine);
        engine.prefs().set_int("Level_ID", level);
        engine.load_scene_now(engine.build_index("Race"));
        path = build_track_path(scenes::race_tracks()[static_cast<size_t>(level)].shape);
        for (int i = 0; i < 60 * 8 && !(lm && lm->startcount); ++i) {
            engine.frame();
            if (!lm) lm = engine.find_object_of_type<LevelManager>();
        }
        lm->dakika = 30;
        car = current_player_car(engine);
        // The computer cars out of the way.
        for (SceneObject* ai : engine.find_all_with_tag("aiCar")) {
            ai->get<VehicleController>()->can_control = false;
        }
    }
    ~LiveRace() { Log::get().set_console(true); }

    // Nearest centre-line sample to the car: its distance, and the race direction there.
    float off_line(Vec3* direction = nullptr) const {
        const Vec3 p = car->transform().position();
        float best = std::numeric_limits<float>::max();
        for (size_t i = 0; i < path.points.size(); ++i) {
            const float d = glm::distance(p, path.points[i]);
            if (d < best) {
                best = d;
                if (direction) *direction = path.tangents[i];
            }
        }
        return best;
    }

    bool on_the_road_facing_the_race() const {
        Vec3 dir;
        const float d = off_line(&dir);
        return d < 7 && car->transform().up().y > 0.95f &&
               glm::dot(car->transform().forward(), dir) > 0.9f;
    }

    bool notice_showing() {
        SceneObject* n = engine.find("PutBackNotice");
        return n && n->active_in_hierarchy();
    }

    void seconds(double s) { engine.run_frames(static_cast<int>(s * 60 + 0.5)); }

    ScopedLogCapture capture;
    Engine engine;
    TrackPath path;
    LevelManager* lm = nullptr;
    VehicleController* car = nullptr;
};

TEST(PlayerPutBack, ACarOnItsRoofOrBesideTheRoadIsPutBackWithANotice) {
    const struct {
        const char* name;
        Vec3 at;
        Vec3 euler;
    } cases[] = {
        {"on its roof", {0, 1.5f, 40}, {0, 0, 180}},
        {"on the grass beyond the barrier", {-25, 0.5f, 30}, {0, 90, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LiveRace race;
        Rigidbody* body = race.car->body();
        body->set_position(c.at);
        body->set_rotation(euler_to_quat(c.euler));
        race.seconds(1);
        EXPECT_FALSE(race.on_the_road_facing_the_race()) << "the fixture put it somewhere wrong";
        // Put back within a few seconds, and told so.
        double waited = 0;
        while (waited < 5 && !race.on_the_road_facing_the_race()) {
            race.engine.frame();
            waited += 1.0 / 60;
        }
        EXPECT_LT(waited, 5);
        EXPECT_TRUE(race.notice_showing());
        race.seconds(3);
        EXPECT_FALSE(race.notice_showing()) << "the notice is short";
    }
}

TEST(PlayerPutBack, TheRKeyPutsTheCarBackAtOnce) {
    LiveRace race;
    Rigidbody* body = race.car->body();
    body->set_position({-25, 0.5f, 30});
    body->set_rotation(euler_to_quat({0, 200, 0}));
    race.seconds(0.3);
    int frame = 0;
    race.engine.set_input_script([&frame](Engine& e) {
        if (frame++ == 0) {
            e.input().press_key(Key::R);
        } else {
            e.input().release_key(Key::R);
        }
    });
    race.seconds(0.3);
    EXPECT_TRUE(race.on_the_road_facing_the_race());
    EXPECT_TRUE(race.notice_showing());
}

// Brushing the barrier of level 1's straight at 56 km/h, steering into it, then away: the car
// slides along the wall and drives off. It used to drop into a slot beside the road and crawl.
TEST(BarrierContact, ACarThatBrushesTheWallDrivesAway) {
    LiveRace race;
    Rigidbody* body = race.car->body();
    body->set_position({-5, 0.2f, 5});
    body->set_rotation(euler_to_quat({0, -12, 0}));  // towards the left barrier
    body->set_velocity(race.car->transform().forward() * (56 / 3.6f));
    race.engine.input().press_key(Key::Up);
    race.engine.input().press_key(Key::Left);
    race.seconds(1.5);
    EXPECT_GT(race.off_line(), 7.2f) << "it never reached the wall";
    race.engine.input().release_key(Key::Left);
    race.engine.input().press_key(Key::Right);
    race.seconds(0.3);
    race.engine.input().release_key(Key::Right);
    race.seconds(2);
    EXPECT_GT(race.car->speed_kmh(), 40) << "stuck by the wall";
    EXPECT_LT(race.off_line(), 7.5f) << "back on the road";
    EXPECT_GT(race.car->transform().position().y, -0.1f) << "in a slot below the road";
}

}  // namespace

}  // namespace pitlane::scenes

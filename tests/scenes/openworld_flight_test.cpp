// The open map's flying car once its driver has got out in the air: it comes down and parks
// on its own, never flying off with the throttle it was left with.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "scenes/content/openworld_map.h"
#include "scenes/scenes.h"
#include "vehicles/aircraft.h"
#include "vehicles/car_motor.h"

namespace pitlane::scenes {
using pitlane::vehicles::Aircraft;
using pitlane::vehicles::CarMotor;

namespace {

TEST(OpenWorldFlight, ACarLeftInTheAirByItsDriverGlidesDownAndParks) {
    Log::get().set_console(false);
    Engine engine;
    register_all(engine);
    engine.load_scene_now(engine.build_index("OpenWorld"));
    engine.run_frames(3);
    SceneObject* car = engine.find("ArcadeCar1");
    ASSERT_TRUE(car);
    auto* motor = car->get<CarMotor>();
    auto* air = car->get<Aircraft>();
    ASSERT_TRUE(motor && air);
    // As the driver leaves it over the runway's south end: 60 m up, northwards at 40 m/s on
    // full throttle, with what the motor last read of the air and the speed, and parked as
    // getting out leaves a car.
    const openworld::RunwayDef& runway = openworld::kOpenWorldRunway;
    const Vec3 start = runway.start + Vec3{0, 60, 100};
    motor->body->set_position(start);
    motor->body->set_rotation(Quat(1, 0, 0, 0));
    motor->body->set_velocity({0, 0, 40});
    motor->hasDriver = false;
    motor->parked = true;
    motor->wheelsUp = true;
    motor->velocity = 90;
    air->Throttle = 1;
    float highest = start.y;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        engine.frame(1.0 / 60);
        highest = std::max(highest, motor->body->position().y);
    }
    const Vec3 at = motor->body->position();
    EXPECT_LT(highest, start.y + 15) << "it climbed away";
    EXPECT_LT(at.y, 3.0f) << "still in the air";
    EXPECT_LT(glm::length(motor->body->velocity()), 0.5f);
    EXPECT_TRUE(motor->parked);
    EXPECT_FLOAT_EQ(air->Throttle, 0);
    EXPECT_LT(glm::length(Vec2(at.x - start.x, at.z - start.z)), 700) << at.x << " " << at.z;
    Log::get().set_console(true);
}

}  // namespace
}  // namespace pitlane::scenes

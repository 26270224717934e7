// The open map's read-outs follow whoever has the controls: the car's speed while the driver
// sits in it, nothing of that car once the player has switched to the walker.
#include <gtest/gtest.h>

#include "arcade_fixture.h"
#include "platform/engine/ui/text.h"
#include "vehicles/car_model_control.h"
#include "vehicles/drive_status.h"
#include "vehicles/physics_character_controller.h"
#include "vehicles/third_person_user_control.h"

namespace pitlane::vehicles {
using pitlane::testing::ArcadeWorld;

TEST(DriveStatus, TheWalkerReadsNoSpeedOfTheCarTheDriverSitsIn) {
    ArcadeWorld w;
    CarMotor* motor = w.car();
    auto* car = motor->object().add<CarModelControl>();
    auto* driver = w.engine.create_object("Driver")->add<PhysicsCharacterController>();
    SceneObject* walker_obj = w.engine.create_object("Walker");
    walker_obj->add_configured<Rigidbody>([](Rigidbody& r) { r.use_gravity = false; });
    walker_obj->add<CapsuleCollider>();
    auto* walker = walker_obj->add<ThirdPersonUserControl>();
    walker->set_enabled(false);
    auto* state = w.engine.create_object("State")->add<Text>();
    auto* speed = w.engine.create_object("Speed")->add<Text>();
    w.engine.create_object("Status")->add_configured<DriveStatus>([&](DriveStatus& s) {
        s.state = state;
        s.speed = speed;
        s.driver = driver;
        s.walker = walker;
    });
    w.seconds(0.2);
    driver->targetCar = car;
    driver->insideVehicle = true;
    w.seconds(0.2);
    EXPECT_EQ(speed->text, "0 mph");

    walker->set_enabled(true);  // the player takes the walker; the driver stays in the car
    w.seconds(0.2);
    EXPECT_EQ(state->text, "walker");
    EXPECT_EQ(speed->text, "");
}

}  // namespace pitlane::vehicles

// The package's scene manager: spawning with the three flags, the player car, the stored tuning
// on registration, and the player's driver reading the keyboard and the on-screen controls.
#include <gtest/gtest.h>

#include "car_physics/vehicle_fixture.h"
#include "platform/car_physics/mobile_controls.h"
#include "platform/car_physics/player_driver.h"
#include "platform/car_physics/waypoint_driver.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"

using namespace pitlane;
using pitlane::testing::VehicleFixture;

namespace {

// Most tests spawn cars through the fixture by index, or through the manager by template name,
// then compare the manager's idea of the player car with the flags, tag and components on the
// copies. Input tests go one step further: keys or on-screen buttons are set, frames run, and the
// result is read from the car's input fields. Setup that a spawn depends on, such as stored tuning
// or manager switches, has to be in place before that spawn.
TEST(VehicleSceneManager, VehicleListHoldsTheRegisteredCarsInOrder) {
    VehicleFixture f;
    const auto list = VehicleSceneManager::vehicle_list(f.engine);
    ASSERT_TRUE(list);
    const auto& cars = pitlane::testing::test_cars();
    // Without this minimum, two empty lists would match and the loop below would compare nothing.
    ASSERT_GE(list->size(), 6);
    ASSERT_EQ(list->size(), static_cast<int>(cars.size()));
    for (int i = 0; i < list->size(); ++i) {
        EXPECT_EQ(list->at(i)->name, cars[static_cast<size_t>(i)].template_name);
        EXPECT_TRUE(f.engine.has_template(list->at(i)->name));
    }
    // An index just outside either end gives null instead of failing.
    EXPECT_EQ(list->at(-1), nullptr);
    EXPECT_EQ(list->at(list->size()), nullptr);
}

// The flags are in the order spawn() takes them. The name becomes the test's suffix, so it must be
// unique and free of spaces.
struct SpawnCase {
    bool player, controllable, running;
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup and would otherwise print the struct as raw
// bytes in its messages.
void PrintTo(const SpawnCase& c, std::ostream* os) {
    *os << c.name;
}

class SpawnFlags : public ::testing::TestWithParam<SpawnCase> {};

TEST_P(SpawnFlags, PutAnActiveCopyAtThePoseWithTheFlags) {
    const SpawnCase c = GetParam();
    VehicleFixture f;
    const Vec3 pos{12, 0.5f, -7};
    const Quat rot = euler_to_quat({0, 90, 0});
    VehicleController* car =
        f.manager().spawn("Coupe", pos, rot, c.player, c.controllable, c.running);
    ASSERT_TRUE(car);
    EXPECT_EQ(car->object().name(), "Coupe(Clone)");
    EXPECT_TRUE(car->object().active_in_hierarchy());
    EXPECT_NEAR(glm::length(car->transform().position() - pos), 0, 1e-4f);
    EXPECT_EQ(car->can_control, c.controllable);
    EXPECT_EQ(car->engine_running, c.running);
    // Comparing two truth values checks both directions: with the player flag off, the car must
    // not have become the player car.
    EXPECT_EQ(current_player_car(f.engine) == car, c.player);
    EXPECT_EQ(car->compare_tag("Player"), c.player);
    EXPECT_EQ(car->object().get<PlayerDriver>() != nullptr, c.player);
}

// The player flag is tried with the other two both on and both off, while control and engine are
// always switched together.
INSTANTIATE_TEST_SUITE_P(VehicleSceneManager, SpawnFlags,
                         ::testing::Values(SpawnCase{true, true, true, "PlayerRunning"},
                                           SpawnCase{false, false, false, "Showroom"},
                                           SpawnCase{true, false, false, "PlayerHeld"},
                                           SpawnCase{false, true, true, "Traffic"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VehicleSceneManager, UnknownTemplateSpawnsNothing) {
    VehicleFixture f;
    Log::get().start_capture();
    EXPECT_EQ(f.manager().spawn("NoSuchCar", {}, {1, 0, 0, 0}, true, true, true), nullptr);
    Log::get().stop_capture();
    EXPECT_EQ(current_player_car(f.engine), nullptr);
}

TEST(VehicleSceneManager, RegisteringLoadsTheStoredTuningOnlyWhenThatIsOn) {
    for (bool load : {true, false}) {
        VehicleFixture f;
        // The key starts with the name of the spawned copy, including its (Clone) suffix, not with
        // the bare template name. It has to be stored before the spawn, because registration is
        // what reads it.
        f.engine.prefs().set_float("Gt(Clone)_RearCamber", -5.5f);
        f.manager().load_wheel_tuning_on_register = load;
        VehicleController* car = f.spawn(4, {}, true);
        const float factory = car->factory().wheels.rear_camber_deg;
        // Loading changes the wheel and not factory(), so the factory value stays usable as the
        // reference for both cars. -5.5 is exact in a float, so plain equality works.
        EXPECT_EQ(car->wheel(WheelPosition::RearRight).camber_deg, load ? -5.5f : factory);
        // A copy that is not registered keeps its factory tuning either way.
        VehicleController* showroom = f.spawn(4, {10, 0, 0}, false);
        EXPECT_EQ(showroom->wheel(WheelPosition::RearRight).camber_deg, factory);
    }
}

TEST(VehicleSceneManager, OneInstanceAndANewPlayerCarTakesTheTag) {
    VehicleFixture f;
    VehicleSceneManager& m = f.manager();
    SceneObject* extra = f.engine.create_object("Second");
    extra->add<VehicleSceneManager>();
    f.engine.frame();
    EXPECT_EQ(VehicleSceneManager::instance.get(), &m);
    // Only the surplus component goes; the object that carried it can still be queried.
    EXPECT_EQ(extra->get<VehicleSceneManager>(), nullptr);

    VehicleController* a = f.spawn(0, {}, true);
    VehicleController* b = f.spawn(1, {10, 0, 0}, true);
    EXPECT_EQ(current_player_car(f.engine), b);
    EXPECT_FALSE(a->compare_tag("Player"));
    EXPECT_EQ(f.engine.find_with_tag("Player"), &b->object());
    // Car a is still in the scene, but losing the player car does not promote it: the current car
    // becomes null.
    b->object().destroy();
    EXPECT_EQ(current_player_car(f.engine), nullptr);
}

TEST(VehicleSceneManager, GarageTreatsTheCarOnShowAsThePlayerCar) {
    VehicleFixture f;
    // Neither car is spawned as the player, so which one is active decides the answer alone.
    f.manager().active_car_is_player = true;
    VehicleController* a = f.spawn(0, {}, false);
    VehicleController* b = f.spawn(1, {}, false);
    a->object().set_active(false);
    EXPECT_EQ(current_player_car(f.engine), b);
    // The shown car is hidden before the other appears, so two are never active together at the
    // check.
    b->object().set_active(false);
    a->object().set_active(true);
    EXPECT_EQ(current_player_car(f.engine), a);
}

struct KeyCase {
    std::vector<Key> keys;
    bool throttle, brake, handbrake;
    // 1 is right, -1 is left and 0 is straight ahead.
    int steer_sign;
    const char* name;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PlayerKeys, DriveThePlayerCar) {
    const KeyCase c = GetParam();
    VehicleFixture f;
    VehicleController* car = f.spawn(1, {}, true);
    VehicleController* other = f.spawn(2, {10, 0, 0}, false);
    other->object().add<PlayerDriver>();  // not the player car: must stay idle
    // The script holds c by reference and runs while frames are stepped. c is declared before the
    // fixture and so outlives it.
    f.engine.set_input_script([&](Engine& e) {
        for (Key k : c.keys) e.input().press_key(k);
    });
    // Keyboard steering builds up over several frames, so the keys are held long enough to pass
    // the 0.5 mark.
    f.seconds(0.5);
    EXPECT_EQ(car->throttle_input > 0.5f, c.throttle);
    EXPECT_EQ(car->brake_input > 0.5f, c.brake);
    EXPECT_EQ(car->handbrake_input > 0.5f, c.handbrake);
    // The difference of the two tests gives the sign: 0.8 gives 1 - 0 = 1, -0.8 gives 0 - 1 = -1,
    // and 0.2 gives 0.
    EXPECT_EQ((car->steer_input > 0.5f) - (car->steer_input < -0.5f), c.steer_sign);
    // The absolute value keeps inputs from cancelling out: in the DownLeft case a brake of 1 and a
    // steer of -1 would otherwise add up to 0.
    EXPECT_EQ(other->throttle_input + other->brake_input + std::abs(other->steer_input), 0);
}

INSTANTIATE_TEST_SUITE_P(
    VehicleSceneManager, PlayerKeys,
    ::testing::Values(KeyCase{{Key::Up}, true, false, false, 0, "Up"},
                      KeyCase{{Key::W, Key::D}, true, false, false, 1, "WD"},
                      KeyCase{{Key::Down, Key::Left}, false, true, false, -1, "DownLeft"},
                      KeyCase{{Key::S}, false, true, false, 0, "S"},
                      KeyCase{{Key::Space}, false, false, true, 0, "Space"},
                      KeyCase{{Key::A}, false, false, false, -1, "A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VehicleSceneManager, OnScreenControlsDriveThePlayerCarUntilTheAutopilotTakesOver) {
    VehicleFixture f;
    VehicleController* car = f.spawn(1, {}, true);
    SceneObject* hud = f.engine.create_object("ControllerUI");
    MobileControls* mc = hud->add<MobileControls>();
    mc->set_throttle(true);
    mc->set_right(true);
    f.seconds(0.2);
    EXPECT_EQ(car->throttle_input, 1);
    EXPECT_EQ(car->steer_input, 1);
    // Right is let go before left is pressed, so the two never compete.
    mc->set_right(false);
    mc->set_left(true);
    mc->set_brake(true);
    // One frame is enough for the buttons to swing the steering from 1 to -1, with no build-up.
    // The throttle button is still down here, and the brake must come through regardless.
    f.engine.frame();
    EXPECT_EQ(car->brake_input, 1);
    EXPECT_EQ(car->steer_input, -1);

    // Hiding the controls lets go of every button.
    hud->set_active(false);
    f.seconds(0.2);
    EXPECT_FALSE(mc->throttle_pressed || mc->brake_pressed || mc->left_pressed);
    EXPECT_EQ(car->throttle_input, 0);

    // With a waypoint driver on the car the player's driver stands back.
    hud->set_active(true);
    // Hiding released this button, so it is pressed again; otherwise the zero throttle at the end
    // would show nothing about the waypoint driver.
    mc->set_throttle(true);
    car->object().add<WaypointDriver>()->set_path({{0, 0, 0}, {0, 0, 50}}, false);
    car->can_control = false;
    f.seconds(0.2);
    EXPECT_EQ(car->throttle_input, 0);
}

}  // namespace

// Wheel tuning: the set operations, the ten saved keys, load with the car's values as defaults,
// and reset from the template.
#include <gtest/gtest.h>

#include <cmath>

#include "car_physics/vehicle_fixture.h"
#include "platform/car_physics/wheel_tuning.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/physics/physics.h"

using namespace pitlane;
using pitlane::testing::VehicleFixture;

namespace {

using Pos = WheelPosition;

// A tuning unlike any car's factory values, inside every limit.
WheelTuning odd_tuning() {
    // Front and rear differ in every pair of values, so a save, load or apply that swaps the axles
    // fails the comparisons made with this tuning.
    WheelTuning t;
    t.front_camber_deg = -3.5f;
    t.rear_camber_deg = 2.25f;
    t.front_offset_m = 0.06f;
    t.rear_offset_m = -0.04f;
    t.front_suspension_distance_m = 0.27f;
    t.rear_suspension_distance_m = 0.11f;
    t.front_spring = 41000;
    t.rear_spring = 23000;
    t.front_damper = 3900;
    t.rear_damper = 2100;
    return t;
}

TEST(WheelTuning, EachSetActsOnBothWheelsOfItsAxleOnly) {
    VehicleFixture f;
    VehicleController* car = f.spawn(1);
    // Read before the first set, so the axle that is left alone can be compared with this car's
    // own values rather than with fixed numbers.
    const WheelTuning before = wheel_tuning::read(car);
    wheel_tuning::set_front_camber(car, -4);
    wheel_tuning::set_rear_suspension_spring(car, 52000);
    wheel_tuning::set_front_offset(car, 0.05f);
    EXPECT_EQ(car->wheel(Pos::FrontLeft).camber_deg, -4);
    EXPECT_EQ(car->wheel(Pos::FrontRight).camber_deg, -4);
    EXPECT_EQ(car->wheel(Pos::RearLeft).camber_deg, before.rear_camber_deg);
    // Camber is read from the wheel itself, but the spring from the wheel's collider, so this also
    // shows that the set reached the physics side.
    EXPECT_EQ(car->wheel(Pos::RearLeft).collider->suspension_spring.spring, 52000);
    EXPECT_EQ(car->wheel(Pos::RearRight).collider->suspension_spring.spring, 52000);
    EXPECT_EQ(car->wheel(Pos::FrontLeft).collider->suspension_spring.spring, before.front_spring);
    // The offset moves both front wheels outwards, each to its own side, by the same amount.
    const Vec3 fl = car->wheel(Pos::FrontLeft).collider->transform().local_position();
    const Vec3 fr = car->wheel(Pos::FrontRight).collider->transform().local_position();
    // Left is towards smaller x, so a positive offset is subtracted here and added on the right:
    // 0.05 m leaves the two front wheels 0.1 m further apart. Both are measured from the base
    // position.
    EXPECT_NEAR(fl.x, car->wheel(Pos::FrontLeft).base_local_position.x - 0.05f, 1e-5f);
    EXPECT_NEAR(fr.x, car->wheel(Pos::FrontRight).base_local_position.x + 0.05f, 1e-5f);
}

TEST(WheelTuning, SaveWritesTheTenKeysNamedAfterTheCarObject) {
    VehicleFixture f;
    VehicleController* car = f.spawn(0);
    wheel_tuning::apply(car, odd_tuning());
    wheel_tuning::save(car);
    const std::string n = car->object().name();
    // The keys start with the object's name, "(Clone)" included. Pinning the name here makes a
    // change in naming show up as such, and not just as ten missing keys.
    EXPECT_EQ(n, "Hatch(Clone)");
    PrefsStore& p = f.engine.prefs();
    const WheelTuning t = odd_tuning();
    // The fallback 99 is none of the tuning's values, so a key that was not written reads as 99
    // and fails.
    EXPECT_FLOAT_EQ(p.get_float(n + "_FrontCamber", 99), t.front_camber_deg);
    EXPECT_FLOAT_EQ(p.get_float(n + "_RearCamber", 99), t.rear_camber_deg);
    EXPECT_FLOAT_EQ(p.get_float(n + "_FrontOffset", 99), t.front_offset_m);
    EXPECT_FLOAT_EQ(p.get_float(n + "_RearOffset", 99), t.rear_offset_m);
    EXPECT_FLOAT_EQ(p.get_float(n + "_FrontSuspensionsDistance", 99),
                    t.front_suspension_distance_m);
    EXPECT_FLOAT_EQ(p.get_float(n + "_RearSuspensionsDistance", 99), t.rear_suspension_distance_m);
    EXPECT_FLOAT_EQ(p.get_float(n + "_FrontSuspensionsSpring", 99), t.front_spring);
    EXPECT_FLOAT_EQ(p.get_float(n + "_RearSuspensionsSpring", 99), t.rear_spring);
    EXPECT_FLOAT_EQ(p.get_float(n + "_FrontSuspensionsDamper", 99), t.front_damper);
    EXPECT_FLOAT_EQ(p.get_float(n + "_RearSuspensionsDamper", 99), t.rear_damper);
}

TEST(WheelTuning, SaveLoadAndResetRoundTrip) {
    VehicleFixture f;
    VehicleController* car = f.spawn(2);
    // Taken before the odd tuning is applied, as the values that reset must bring back.
    const WheelTuning factory = car->factory().wheels;
    wheel_tuning::apply(car, odd_tuning());
    wheel_tuning::save(car);

    // Reset brings the template's values back and stores nothing; load returns the saved ones.
    const auto list = VehicleSceneManager::vehicle_list(f.engine);
    // Index 2 must be the one the car was spawned with, since the factory values compared below
    // belong to that template.
    wheel_tuning::reset(car, list->at(2)->wheel_tuning);
    EXPECT_EQ(wheel_tuning::read(car), factory);
    // The store still holds the odd front camber although the car is back on its factory one, so a
    // reset lasts only until the next load.
    EXPECT_FLOAT_EQ(f.engine.prefs().get_float(car->name() + "_FrontCamber"), -3.5f);
    wheel_tuning::load(car);
    EXPECT_EQ(wheel_tuning::read(car), odd_tuning());

    // A second copy of the same template reads the same keys.
    VehicleController* twin = f.spawn(2, {10, 0, 0});
    // The key holds nothing but the name and the setting, so copies of one template share a single
    // saved tuning. Spawning does not load it: the twin starts on factory values until load is
    // called.
    EXPECT_EQ(twin->name(), car->name());
    EXPECT_EQ(wheel_tuning::read(twin), factory);
    wheel_tuning::load(twin);
    EXPECT_EQ(wheel_tuning::read(twin), odd_tuning());

    // Reset from a template car works as from the list.
    VehicleController* fresh = f.spawn(2, {20, 0, 0});
    // The car still carries the odd tuning from the load above, so this reset has something to
    // undo; the fresh car was never tuned.
    wheel_tuning::reset(car, fresh);
    EXPECT_EQ(wheel_tuning::read(car), factory);
}

TEST(WheelTuning, MissingKeysReadAsTheCarsPresentValues) {
    VehicleFixture f;
    VehicleController* car = f.spawn(4);
    // Only two keys are stored; the car was tuned away from its factory values beforehand.
    wheel_tuning::set_rear_offset(car, 0.08f);
    // Neither this damper nor the rear offset is saved, so load finds no key for them and has to
    // leave them as they are.
    wheel_tuning::set_front_suspension_damper(car, 1234);
    f.engine.prefs().set_float(car->name() + "_FrontCamber", -6);
    f.engine.prefs().set_float(car->name() + "_RearSuspensionsSpring", 30000);
    // Starts from what the car has now, 0.08 and 1234 included, and replaces just the two stored
    // fields. A load that fell back on factory values would lose the tuned offset and damper.
    WheelTuning expected = wheel_tuning::read(car);
    expected.front_camber_deg = -6;
    expected.rear_spring = 30000;
    wheel_tuning::load(car);
    EXPECT_EQ(wheel_tuning::read(car), expected);
}

TEST(WheelTuning, BadValuesAreClampedOrIgnoredSoTheCarStaysDrivable) {
    VehicleFixture f;
    VehicleController* car = f.spawn(1);
    const WheelTuning before = wheel_tuning::read(car);
    // Numbers outside the range go to the nearest limit: -1 and 0 up to their minimum, 400 down to
    // the maximum. NaN is near no limit and every ordering test on it is false, so that set is
    // ignored and the old offset stays.
    wheel_tuning::set_front_suspension_distance(car, -1);
    wheel_tuning::set_rear_suspension_spring(car, 0);
    wheel_tuning::set_front_camber(car, 400);
    wheel_tuning::set_rear_offset(car, std::nanf(""));
    const WheelTuning t = wheel_tuning::read(car);
    EXPECT_EQ(t.front_suspension_distance_m, wheel_tuning::kMinSuspensionDistanceM);
    EXPECT_EQ(t.rear_spring, wheel_tuning::kMinSpring);
    EXPECT_EQ(t.front_camber_deg, wheel_tuning::kMaxCamberDeg);
    EXPECT_EQ(t.rear_offset_m, before.rear_offset_m);
}

TEST(WheelTuning, EveryOperationDoesNothingWithoutACar) {
    VehicleFixture f;
    wheel_tuning::set_front_offset(nullptr, 1);
    wheel_tuning::set_rear_camber(nullptr, 1);
    wheel_tuning::save(nullptr);
    wheel_tuning::load(nullptr);
    wheel_tuning::reset(nullptr, WheelTuning{});
    // The cast picks the overload that takes a template car, with both the car and the template
    // null.
    wheel_tuning::reset(nullptr, static_cast<const VehicleController*>(nullptr));
    // Without a car there is no name to build a key from, so neither an empty name nor a bare
    // suffix may turn up in the store.
    EXPECT_FALSE(f.engine.prefs().has_key("(Clone)_FrontCamber"));
    EXPECT_FALSE(f.engine.prefs().has_key("_FrontCamber"));
}

}  // namespace

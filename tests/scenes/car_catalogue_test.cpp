// The car catalogue's rows hold together: each car's index is its place in the vehicle list,
// names are unique, prices rise from a free starting car, every factory value survives the
// garage's limits, and every car is a distinct, working car that stands level on its wheels.
#include <gtest/gtest.h>

#include <set>

#include "garage/upgrade_loader.h"
#include "platform/car_physics/flat_ground.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/content/car_items.h"
#include "scenes/content/car_looks.h"
#include "scenes/content/garage_shop.h"

namespace pitlane::scenes {
using pitlane::garage::UpgradeLoader;
using namespace pitlane::scenes;

namespace {

struct CatalogueGround {
    ScopedLogCapture log;
    Engine engine;
    CatalogueGround() {
        register_car_templates(engine);
        build_flat_ground(engine, {.length_m = 400});
    }
    VehicleController* spawn(int index, const Vec3& pos) {
        const auto list = VehicleSceneManager::vehicle_list(engine);
        return VehicleSceneManager::get(engine).spawn(*list->at(index), pos, {1, 0, 0, 0}, false,
                                                      true, true);
    }
};

TEST(CarCatalogue, EachCarsIndexIsItsPlaceInTheVehicleList) {
    CatalogueGround g;
    const auto& cars = car_catalogue();
    const auto list = VehicleSceneManager::vehicle_list(g.engine);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), static_cast<int>(cars.size()));
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(cars[i].display_name);
        EXPECT_EQ(cars[i].car.catalogue_index, static_cast<int>(i));
        EXPECT_EQ(list->at(static_cast<int>(i))->name, cars[i].car.template_name);
        EXPECT_EQ(list->at(static_cast<int>(i))->wheel_tuning, cars[i].car.wheels);
        EXPECT_TRUE(g.engine.has_template(cars[i].car.template_name));
    }
}

TEST(CarCatalogue, NamesAreUniqueAndPricesRiseFromAFreeStartingCar) {
    const auto& cars = car_catalogue();
    ASSERT_FALSE(cars.empty());
    EXPECT_TRUE(cars[0].unlocked) << "the player starts with the first car";
    EXPECT_EQ(cars[0].price, 0);
    std::set<std::string> templates, shown;
    for (size_t i = 0; i < cars.size(); ++i) {
        const CarRow& row = cars[i];
        SCOPED_TRACE(row.display_name);
        EXPECT_FALSE(row.display_name.empty());
        EXPECT_FALSE(row.car.template_name.empty());
        // Copies are named "<template>(Clone)" and the tuning keys after the copies.
        EXPECT_EQ(row.car.template_name.find('('), std::string::npos);
        templates.insert(row.car.template_name);
        shown.insert(row.display_name);
        if (!row.unlocked) {
            EXPECT_GT(row.price, 0) << "a locked car must cost something";
        }
        if (i > 0) {
            EXPECT_GT(row.price, cars[i - 1].price) << "cheapest first";
        }
    }
    EXPECT_EQ(templates.size(), cars.size());
    EXPECT_EQ(shown.size(), cars.size());
}

TEST(CarCatalogue, FactoryValuesAreWithinWhatTheGarageAllows) {
    // A factory value outside the tuning limits would be clamped on its first load, so the
    // car would never read back as it came from the factory.
    for (const CarRow& row : car_catalogue()) {
        SCOPED_TRACE(row.display_name);
        const VehicleDef& d = row.car;
        const WheelTuning& w = d.wheels;
        for (float camber : {w.front_camber_deg, w.rear_camber_deg})
            EXPECT_LE(std::abs(camber), wheel_tuning::kMaxCamberDeg);
        for (float offset : {w.front_offset_m, w.rear_offset_m})
            EXPECT_LE(std::abs(offset), wheel_tuning::kMaxOffsetM);
        for (float travel : {w.front_suspension_distance_m, w.rear_suspension_distance_m}) {
            EXPECT_GE(travel, wheel_tuning::kMinSuspensionDistanceM);
            EXPECT_LE(travel, wheel_tuning::kMaxSuspensionDistanceM);
        }
        for (float spring : {w.front_spring, w.rear_spring}) {
            EXPECT_GE(spring, wheel_tuning::kMinSpring);
            EXPECT_LE(spring, wheel_tuning::kMaxSpring);
        }
        for (float damper : {w.front_damper, w.rear_damper}) {
            EXPECT_GT(damper, 0);
            EXPECT_LE(damper, wheel_tuning::kMaxDamper);
        }
        // A gearbox from low to high gears, and a car with something to drive it.
        ASSERT_FALSE(d.gear_ratios.empty());
        for (size_t g = 1; g < d.gear_ratios.size(); ++g)
            EXPECT_LT(d.gear_ratios[g], d.gear_ratios[g - 1]);
        EXPECT_GT(d.gear_ratios.back(), 0);
        EXPECT_GT(d.mass_kg, 0);
        EXPECT_GT(d.max_speed_kmh, 0);
        EXPECT_GT(d.max_engine_torque, 0);
        EXPECT_GT(d.brake_torque, 0);
        EXPECT_GT(d.fuel_tank_capacity, 0);
        // The wheels fit under the body: wheelbase inside its length, track inside its width.
        EXPECT_LT(d.wheelbase_m, d.body_size_m.z);
        EXPECT_LT(d.track_m, d.body_size_m.x);
    }
}

TEST(CarCatalogue, EveryCarIsDistinctWithNamedBodyAndWheels) {
    CatalogueGround g;
    const auto& cars = car_catalogue();
    ASSERT_GE(cars.size(), 6u);
    std::set<std::string> names;
    std::set<float> masses, tops, grips, lengths;
    for (size_t i = 0; i < cars.size(); ++i) {
        const VehicleDef& def = cars[i].car;
        EXPECT_EQ(def.catalogue_index, static_cast<int>(i));
        names.insert(def.template_name);
        masses.insert(def.mass_kg);
        tops.insert(def.max_speed_kmh);
        grips.insert(def.grip);
        lengths.insert(def.body_size_m.z);

        VehicleController* car = g.spawn(static_cast<int>(i), {10.0f * i, 0, 0});
        SceneObject& root = car->object();
        for (const char* part : {"Body", "Cabin", "Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR",
                                 "Wheel_FL_Model", "Wheel_RR_Model"}) {
            EXPECT_NE(find_descendant(root, part), nullptr) << def.template_name << " " << part;
        }
        EXPECT_TRUE(car->has_wheels());
        EXPECT_EQ(car->max_speed_kmh, def.max_speed_kmh);
        EXPECT_EQ(car->factory().wheels, def.wheels);
        EXPECT_EQ(car->body()->mass, def.mass_kg);
    }
    EXPECT_EQ(names.size(), cars.size());
    EXPECT_EQ(masses.size(), cars.size());
    EXPECT_EQ(tops.size(), cars.size());
    EXPECT_GE(grips.size(), 5u);
    EXPECT_GE(lengths.size(), 4u);
}

TEST(CarCatalogue, EveryCarStandsLevelOnItsWheelsWherePlaced) {
    CatalogueGround g;
    for (int i = 0; i < static_cast<int>(car_catalogue().size()); ++i) {
        SCOPED_TRACE(car_catalogue()[static_cast<size_t>(i)].display_name);
        VehicleController* car = g.spawn(i, {10.0f * i, 0, 0});
        g.engine.run_frames(90);
        EXPECT_EQ(car->grounded_wheel_count(), 4);
        EXPECT_NEAR(car->transform().position().y, 0, 0.06f);
        EXPECT_GT(car->transform().up().y, 0.999f);
        for (const VehicleWheel& w : car->wheels) {
            const float c = w.collider->suspension_compression();
            EXPECT_GT(c, 0.3f);
            EXPECT_LT(c, 0.7f) << "rests mid-travel, room to move both ways";
        }
    }
}

// Upgrades are felt only when every level gives more than the one below, level 0 is the car as
// built (top speed and torque) and the brakes at level 0 are below what the tyres hold (else
// stronger brakes change nothing).
TEST(CarCatalogue, EveryCarsUpgradeTablesRiseFromItsFactoryValues) {
    ScopedLogCapture log;
    Engine engine;
    register_car_looks(engine);
    register_car_items(engine);
    register_car_templates(engine);
    const auto list = VehicleSceneManager::vehicle_list(engine);
    const size_t levels = shop::engine_factors().size();  // upgrade levels 0, 1, ...
    for (size_t i = 0; i < car_catalogue().size(); ++i) {
        const VehicleDef& def = car_catalogue()[i].car;
        SCOPED_TRACE(def.template_name);
        VehicleController* car = VehicleSceneManager::get(engine).spawn(
            *list->at(static_cast<int>(i)), {10.0f * i, 0, 0}, {1, 0, 0, 0}, false, false, false);
        const auto* loader = car->object().get<UpgradeLoader>();
        ASSERT_NE(loader, nullptr);
        for (const auto* table : {&loader->maxSpeed, &loader->enginePower, &loader->brakeUpgrade}) {
            ASSERT_EQ(table->size(), levels);
            for (size_t level = 1; level < levels; ++level)
                EXPECT_GT((*table)[level], (*table)[level - 1]);
        }
        EXPECT_EQ(loader->maxSpeed[0], def.max_speed_kmh);
        EXPECT_EQ(loader->enginePower[0], def.max_engine_torque);
        const float tyres = shop::tyre_brake_limit_nm(def.mass_kg, def.wheel_radius_m, def.grip);
        EXPECT_LT(loader->brakeUpgrade[0], tyres);
        EXPECT_GE(loader->brakeUpgrade[levels - 1], tyres);
    }
    for (const auto* prices :
         {&shop::engine_prices(), &shop::speed_prices(), &shop::brake_prices()}) {
        ASSERT_EQ(prices->size(), levels - 1);  // a price for each step up
        EXPECT_GT(prices->front(), 0);
        for (size_t level = 1; level < prices->size(); ++level)
            EXPECT_GT((*prices)[level], (*prices)[level - 1]);
    }
}

}  // namespace

}  // namespace pitlane::scenes

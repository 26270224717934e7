// The car templates: one builder, named parts, cars that stand level, extra parts from other
// subsystems, and the package's single-instance base.
#include <gtest/gtest.h>

#include "car_physics/vehicle_fixture.h"
#include "platform/car_physics/vehicle_singleton.h"

using namespace pitlane;
using pitlane::testing::VehicleFixture;

namespace {

// Each test makes its own VehicleFixture, so the engine, the parts registered in it and its cars
// are not shared between tests. Cars are spawned by their index in test_cars() and inspected
// either at once or after simulated time has passed. Parts are registered with add_car_part before
// the spawn that should carry them. The last test uses no car and puts a small singleton component
// on plain objects.
TEST(VehicleTemplates, EveryCarHasNamedBodyAndWheelsAndTheValuesOfItsDefinition) {
    VehicleFixture f;
    const auto& cars = pitlane::testing::test_cars();
    for (size_t i = 0; i < cars.size(); ++i) {
        const VehicleDef& def = cars[i];
        VehicleController* car = f.spawn(static_cast<int>(i), {10.0f * i, 0, 0});
        SceneObject& root = car->object();
        for (const char* part : {"Body", "Cabin", "Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR",
                                 "Wheel_FL_Model", "Wheel_RR_Model"}) {
            EXPECT_NE(find_descendant(root, part), nullptr) << def.template_name << " " << part;
        }
        EXPECT_TRUE(car->has_wheels());
        // The comparisons are exact, so a conversion that rounds between the definition and the
        // car would fail here.
        EXPECT_EQ(car->max_speed_kmh, def.max_speed_kmh);
        EXPECT_EQ(car->factory().wheels, def.wheels);
        EXPECT_EQ(car->body()->mass, def.mass_kg);
    }
}

TEST(VehicleTemplates, EveryCarStandsLevelOnItsWheelsWherePlaced) {
    VehicleFixture f;
    for (int i = 0; i < static_cast<int>(pitlane::testing::test_cars().size()); ++i) {
        VehicleController* car = f.spawn(i, {10.0f * i, 0, 0});
        // The springs need time to settle before the pose is read. Earlier cars stay in the scene,
        // so each one is spawned 10 further along x.
        f.seconds(1.5);
        EXPECT_EQ(car->grounded_wheel_count(), 4);
        EXPECT_NEAR(car->transform().position().y, 0, 0.06f);
        // An up.y of 0.999 allows a lean of about 2.6 degrees.
        EXPECT_GT(car->transform().up().y, 0.999f);
        for (const VehicleWheel& w : car->wheels) {
            const float c = w.collider->suspension_compression();
            EXPECT_GT(c, 0.3f);
            EXPECT_LT(c, 0.7f) << "rests mid-travel, room to move both ways";
        }
    }
}

TEST(VehicleTemplates, PartsFromOtherSubsystemsGoOnEveryCar) {
    VehicleFixture f;
    add_car_part(f.engine, "test-badge", [](SceneObject& root, const VehicleDef& def) {
        root.engine().create_object("Badge" + std::to_string(def.catalogue_index),
                                    &root.transform());
    });
    // This reuses the key of the part above, and the differing object names show which of the two
    // builders ran. The index is part of the name, so spawn(3) yields Plate3.
    add_car_part(f.engine, "test-badge", [](SceneObject& root, const VehicleDef& def) {
        root.engine().create_object("Plate" + std::to_string(def.catalogue_index),
                                    &root.transform());
    });
    VehicleController* car = f.spawn(3);
    EXPECT_NE(find_descendant(car->object(), "Plate3"), nullptr);
    EXPECT_EQ(find_descendant(car->object(), "Badge3"), nullptr) << "replaced, not added";
}

TEST(VehicleTemplates, PartsBelongToTheEngineTheyWereAddedTo) {
    // Both engines are alive at once and spawn the same car, which leaves the registered part as
    // the only difference.
    VehicleFixture dressed, plain;
    add_car_part(dressed.engine, "test-badge", [](SceneObject& root, const VehicleDef&) {
        root.engine().create_object("Badge", &root.transform());
    });
    EXPECT_NE(find_descendant(dressed.spawn(0)->object(), "Badge"), nullptr);
    EXPECT_EQ(find_descendant(plain.spawn(0)->object(), "Badge"), nullptr)
        << "a part added in one engine stays out of another's cars";
}

class Screen : public VehicleSingleton<Screen> {
  public:
    int created = 0;

  protected:
    // Counts runs of the creation hook rather than constructions.
    void on_instance_create() override { ++created; }
};

TEST(VehicleTemplates, SingleInstanceBaseKeepsTheFirstCopy) {
    VehicleFixture f;
    Screen* first = f.engine.create_object("A")->add<Screen>();
    SceneObject* b = f.engine.create_object("B");
    b->add<Screen>();
    f.engine.frame();
    EXPECT_EQ(Screen::Instance(), first);
    EXPECT_EQ(first->created, 1);
    EXPECT_EQ(b->get<Screen>(), nullptr);
    // Instance() is read right after the destroy, with no frame between, so the pointer must be
    // cleared by then.
    first->object().destroy();
    EXPECT_EQ(Screen::Instance(), nullptr);
}

}  // namespace

// A car wearing any bought wheel tuning stands still with nobody at the wheel. A long front
// suspension tilts the car nose-up, and the suspension's push along the tilted body rolled it
// backwards with nothing to hold it: 10 km/h after 12 s on the race grid, off the road on the
// open maps.
#include <gtest/gtest.h>

#include <string>

#include "platform/car_physics/flat_ground.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/physics/physics.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/content/garage_shop.h"

using namespace pitlane;

namespace {

// The saved key each of the tuning screen's sliders is bought under.
std::string key_suffix(std::string_view slider) {
    if (slider == "FrontSuspension") return "_FrontSuspensionsDistance";
    if (slider == "RearSuspension") return "_RearSuspensionsDistance";
    return "_" + std::string(slider);
}

float horizontal_kmh(const VehicleController& car) {
    const Vec3 v = car.body()->velocity();
    return glm::length(Vec2{v.x, v.z}) * 3.6f;
}

TEST(TunedCar, NoSliderAtEitherEndMakesAStandingCarMoveWithoutInput) {
    for (const int car_index : {0, static_cast<int>(scenes::car_catalogue().size()) - 1}) {
        for (const scenes::shop::TuningRange& r : scenes::shop::tuning_ranges()) {
            for (const float value : {r.min_value, r.max_value}) {
                const std::string template_name =
                    scenes::car_catalogue()[car_index].car.template_name;
                SCOPED_TRACE(template_name + " " + r.name + " " + std::to_string(value));
                ScopedLogCapture quiet;
                Engine engine;
                scenes::register_car_templates(engine);
                build_flat_ground(engine, {.length_m = 400});
                engine.prefs().set_float(template_name + "(Clone)" + key_suffix(r.name), value);
                const auto list = VehicleSceneManager::vehicle_list(engine);
                VehicleController* car = VehicleSceneManager::get(engine).spawn(
                    *list->at(car_index), {0, 0.05f, 0}, Quat{1, 0, 0, 0}, true, true, true);
                ASSERT_NE(car, nullptr);
                engine.run_frames(60);  // down onto its wheels
                const Vec3 start = car->transform().position();
                float fastest = 0;
                for (int f = 0; f < 600; ++f) {
                    engine.frame();
                    fastest = std::max(fastest, horizontal_kmh(*car));
                }
                EXPECT_LT(fastest, 0.5f);
                const Vec3 moved = car->transform().position() - start;
                EXPECT_LT(glm::length(Vec2{moved.x, moved.z}), 0.3f);
            }
        }
    }
}

}  // namespace

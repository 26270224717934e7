/*
 * Builds a controls object stretched over the given canvas and hands its MobileControls to the
 * pedal set, so that component has to be added before the pedals are made.
 */
#include "platform/car_physics/mobile_controls.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/canvas.h"
#include "scenes/kit/pedal_set.h"
#include "scenes/race/hud.h"

namespace pitlane::scenes::race {

SceneObject* build_driving_controls(Engine& e, SceneObject* canvas) {
    SceneObject* controls =
        kit::element(e, canvas, {.name = "DrivingControls", .place = {.size = {1920, 1080}}});
    controls->get<RectTransform>()->stretch();
    auto* mobile = controls->add<MobileControls>();
    kit::pedal_set(e, controls, mobile);
    return controls;
}

}  // namespace pitlane::scenes::race

/*
 * Swings doors by game time. Once enter or exit is set on an entry point together with startTime,
 * the late frame reads the angle from the matching curve until curveDuration has passed, then
 * clears both flags.
 */
#include "vehicles/car_model_control.h"

#include "platform/engine/core/engine.h"
#include "vehicles/car_motor.h"

namespace pitlane::vehicles {

float DoorCurve::evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().x) return keys.front().y;
    // Takes the first key at or after t, so keys must be in ascending time. With keys (0, 0) and
    // (2, 60), t = 0.5 gives 60 * 0.5 / 2 = 15.
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].x) {
            const Vec2 a = keys[i - 1], b = keys[i];
            const float span = b.x - a.x;
            return span > 0 ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
        }
    }
    return keys.back().y;
}

void CarModelControl::on_create() {
    // The scene may name another collider; otherwise the car's own.
    if (!collider) collider = object().get<MeshCollider>();
    if (!collider) collider = object().get<Collider>();
    carMotor = object().get<CarMotor>();
}

void CarModelControl::on_late_frame() {
    const float now = static_cast<float>(time().time);
    for (EntryPoint& e : entryPoints) {
        if (e.animator || !e.hasDoor || !(e.enter || e.exit)) continue;
        if (now > e.startTime + e.curveDuration) {
            e.enter = e.exit = false;
            continue;
        }
        // If both flags are set, the exit curve wins.
        const DoorCurve& curve = e.exit ? e.exitCurve : e.enterCurve;
        const float angle = curve.evaluate(now - e.startTime);
        if (SceneObject* door = e.doorModel.get()) {
            // hingeAxis must not be zero, because normalising divides by its length.
            door->transform().set_local_rotation(
                glm::angleAxis(glm::radians(angle), glm::normalize(e.hingeAxis)));
        }
    }
}

}  // namespace pitlane::vehicles

/*
 * Moves a camera a share of the remaining way to the chosen viewpoint each frame, then turns it
 * towards the look target from its new position.
 */
#include "garage/garage_camera.h"

#include <algorithm>

#include "platform/engine/core/engine.h"

namespace pitlane::garage {

void GarageCamera::on_first_frame() {
    if (!points.empty()) currentTarget = points.front();
}

void GarageCamera::on_frame() {
    Transform& t = transform();
    if (SceneObject* to = currentTarget.get()) {
        // With smoothTime 2, a 0.02 s frame covers 0.04 of the gap; the clamp stops a frame longer
        // than 0.5 s from overshooting.
        const float k = std::clamp(smoothTime * static_cast<float>(time().delta_time), 0.0f, 1.0f);
        t.set_position(glm::mix(t.position(), to->transform().position(), k));
    }
    if (SceneObject* look = target.get()) t.look_at(look->transform().position());
}

void GarageCamera::SwitchTarget(int id) {
    if (id < 0 || id >= static_cast<int>(points.size())) return;
    currentTarget = points[static_cast<size_t>(id)];
}

}  // namespace pitlane::garage

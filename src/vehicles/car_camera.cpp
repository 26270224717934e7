/*
 * Recomputes the whole pose from the target each late frame, unsmoothed; pitching the target
 * shortens the horizontal gap without changing the camera's height.
 */
#include "vehicles/car_camera.h"

namespace pitlane::vehicles {

void CarCamera::on_late_frame() {
    const Transform& t = cameraTarget->transform();
    const Vec3 p = t.position();
    const Vec3 fwd = t.forward();
    transform().set_position(
        {p.x - fwd.x * cameraDistance, p.y + cameraHeight, p.z - fwd.z * cameraDistance});
    transform().look_at(p + fwd * targetOffset);
}

}  // namespace pitlane::vehicles

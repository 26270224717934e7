#include "vehicles/chase_camera.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace pitlane {

void ChaseCamera::on_late_frame() {
    VehicleController* car = current_player_car(engine());
    if (!car) return;
    const Transform& t = car->transform();
    Vec3 flat_forward = t.forward();
    flat_forward.y = 0;
    if (glm::length(flat_forward) < 1e-3f) flat_forward = vec_forward;
    flat_forward = glm::normalize(flat_forward);
    const Vec3 target = t.position() - flat_forward * distance_m + Vec3(0, height_m, 0);
    // Real time, so the camera still settles while the game is frozen under a menu.
    const float dt = time().unscaled_delta_time;
    const float k = placed_ ? std::min(1.0f, stiffness * dt) : 1.0f;
    transform().set_position(glm::mix(transform().position(), target, k));
    transform().look_at(t.position() + Vec3(0, 1.0f, 0));
    placed_ = true;
}

}  // namespace pitlane

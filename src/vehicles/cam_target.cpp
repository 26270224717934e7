#include "vehicles/cam_target.h"

#include "platform/engine/core/engine.h"

namespace pitlane::vehicles {

void CamTarget::on_late_frame() {
    SceneObject* t = target.get();
    if (!t) return;
    // Not clamped: a frame longer than 1/camSpeed overshoots.
    lerpPos = (t->transform().position() - transform().position()) * time().delta_time * camSpeed;
    transform().set_position(transform().position() + lerpPos);
}

}  // namespace pitlane::vehicles

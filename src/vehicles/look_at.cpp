/*
 * Turns the object towards its target, keeping the old rotation when both positions coincide.
 */
#include "vehicles/look_at.h"

namespace pitlane::vehicles {

void LookAt::on_frame() {
    const Vec3 p = target->transform().position();
    if (glm::distance(p, transform().position()) > 1e-5f) transform().look_at(p);
}

}  // namespace pitlane::vehicles

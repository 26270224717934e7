#include "garage/turntable.h"

#include "platform/engine/core/engine.h"

namespace pitlane::garage {

void Turntable::on_frame() {
    // Scaled time: the stand stops with the game when it is paused.
    transform().rotate({0, degrees_per_s * time().delta_time, 0}, Space::World);
}

}  // namespace pitlane::garage

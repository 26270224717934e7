/*
 * Shakes ShakeObject around a resting pose stored on the first frame. Do stops a running shake
 * before it starts the next, and as offsets are measured from the stored pose, they do not add up.
 */
#include "minigame/vx_shaker.h"

#include <glm/geometric.hpp>

namespace pitlane::minigame {

void vx_Shaker::on_first_frame() {
    if (!ShakeObject) return;
    originPosition = ShakeObject->local_position();
    originRotation = ShakeObject->local_rotation();
}

void vx_Shaker::Do(int index) {
    if (index < 0 || index >= static_cast<int>(ShakesPresents.size())) {
        log_error("vx_Shaker has no preset " + std::to_string(index));
        return;
    }
    Do(ShakesPresents[static_cast<size_t>(index)]);
}

void vx_Shaker::Do(const Info& info) {
    stop_all_routines();
    if (object().active_in_hierarchy()) start_routine(Shake(info), "Shake");
}

// Takes the preset by value because the routine outlives the call that started it. ShakeDecay must
// be positive for the loop to end: 0.02 falling by 0.002 lasts about ten frames.
TimedRoutine vx_Shaker::Shake(Info info) {
    if (info.Delay > 0) co_await wait_seconds(info.Delay);
    shakeIntensity = info.ShakeIntensity;
    Random& rnd = engine().random();
    while (shakeIntensity > 0) {
        if (ShakeObject) {
            Vec3 p;
            // Draws again until the point lies inside the unit sphere, so the offset is never
            // longer than shakeIntensity.
            do {
                p = {rnd.range(-1.f, 1.f), rnd.range(-1.f, 1.f), rnd.range(-1.f, 1.f)};
            } while (glm::dot(p, p) > 1);
            ShakeObject->set_local_position(originPosition + p * shakeIntensity);
            const float j = shakeIntensity * info.ShakeAmount;
            // Jittered component by component and not normalised here; the transform keeps
            // rotations unit length itself.
            Quat q = originRotation;
            q.x += rnd.range(-j, j);
            q.y += rnd.range(-j, j);
            q.z += rnd.range(-j, j);
            q.w += rnd.range(-j, j);
            ShakeObject->set_local_rotation(q);
        }
        shakeIntensity -= info.ShakeDecay;
        co_await next_frame();
    }
    if (ShakeObject) {
        ShakeObject->set_local_position(originPosition);
        ShakeObject->set_local_rotation(originRotation);
    }
}

}  // namespace pitlane::minigame

/*
 * Physics steps smooth the body's horizontal velocity; the late frame turns it into a unit
 * direction, sets the camera back from a pivot above the target and shortens that arm where a ray
 * hits. The body is looked up on the target's root each time, and without one neither step does
 * anything.
 */
#include "vehicles/car_camera2.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"

namespace pitlane::vehicles {

namespace {
constexpr float kFovAtRest = 55, kFovAtSpeed = 72, kFullSpeed = 70;
}

void CarCamera2::on_first_frame() {
    raycastLayers = ~ignoreLayers;
}

Rigidbody* CarCamera2::target_body() const {
    SceneObject* t = target.get();
    return t ? t->transform().root()->object().get<Rigidbody>() : nullptr;
}

void CarCamera2::on_physics_step() {
    Rigidbody* rb = target_body();
    if (!rb) return;
    const Vec3 v = rb->velocity();
    const float k = clamp01(velocityDamping * time().delta_time);
    // Dropping y keeps the arm level while the car jumps or falls.
    const Vec3 s{prevVelocity.x + (v.x - prevVelocity.x) * k, 0,
                 prevVelocity.z + (v.z - prevVelocity.z) * k};
    prevVelocity = currentVelocity = s;
}

void CarCamera2::on_late_frame() {
    Rigidbody* rb = target_body();
    if (!rb) return;
    const float f = clamp01(glm::length(rb->velocity()) / kFullSpeed);
    if (Camera* cam = object().get<Camera>()) {
        cam->field_of_view = kFovAtRest + (kFovAtSpeed - kFovAtRest) * f;
    }
    // At half of kFullSpeed f is 0.5, so the view is 63.5 degrees and the arm 0.85 of distance.
    const float d = distance + (0.7f * distance - distance) * f;
    const float len = glm::length(currentVelocity);
    // Overwriting this with a unit vector loses nothing, as the next physics step smooths from
    // prevVelocity. At a standstill it is zero, wanted equals the pivot, and the ray and look_at
    // must be skipped for lack of a direction.
    currentVelocity = len > 1e-6f ? currentVelocity / len : Vec3(0, 0, 0);
    const Vec3 pivot = target->transform().position() + vec_up * height;
    const Vec3 wanted = pivot - currentVelocity * d;
    const Vec3 to = wanted - pivot;
    std::optional<RaycastHit> h;
    if (glm::length(to) > 1e-6f) h = engine().physics().raycast(pivot, to, d, raycastLayers);
    if (h) hit = *h;
    transform().set_position(h ? h->point : wanted);
    if (glm::distance(transform().position(), pivot) > 1e-5f) transform().look_at(pivot);
}

}  // namespace pitlane::vehicles

#include "vehicles/camera_clearance.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "vehicles/cam_target.h"

namespace pitlane::vehicles {

namespace {

// The body box of the car `o` belongs to: the box collider on the root that carries the body.
BoxCollider* car_box(SceneObject* o) {
    Transform* t = o ? &o->transform() : nullptr;
    while (t && t->parent()) t = t->parent();
    if (!t || !t->object().get<Rigidbody>()) return nullptr;
    return t->object().get<BoxCollider>();
}

}  // namespace

void CameraClearance::on_late_frame() {
    CamTarget* target = camTarget.get();
    BoxCollider* box = target ? car_box(target->target.get()) : nullptr;
    if (!box) return;
    const Transform& car = box->transform();
    const Vec3 half = box->size * 0.5f + Vec3(margin);
    for (const Ref<SceneObject>& ref : cameras) {
        SceneObject* cam = ref.get();
        if (!cam || !cam->active_in_hierarchy()) continue;
        const Vec3 d = car.inverse_transform_point(cam->transform().position()) - box->center;
        if (std::abs(d.x) >= half.x || std::abs(d.y) >= half.y || std::abs(d.z) >= half.z) continue;
        // Out along the line from the centre through the camera, never downwards: out through
        // the floor it would sit under the road (up when it sits on the centre's level line).
        Vec3 dir{d.x, std::max(d.y, 0.0f), d.z};
        if (glm::length(dir) <= 1e-4f) dir = Vec3(0, 1, 0);
        float t = 1e9f;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(dir[i]) > 1e-6f) t = std::min(t, half[i] / std::abs(dir[i]));
        }
        cam->transform().set_position(car.transform_point(box->center + dir * t));
    }
}

}  // namespace pitlane::vehicles

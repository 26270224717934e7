#include "vehicles/camera_controller.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/ui_service.h"

namespace pitlane::vehicles {

namespace {

float signed_deg(float a) {
    return a > 180 ? a - 360 : a;
}

bool moved(const Touch& t) {
    return t.phase == TouchPhase::Moved;
}

}  // namespace

bool CameraController::isEnlarge(Vec2 oP1, Vec2 oP2, Vec2 nP1, Vec2 nP2) {
    return glm::distance(oP1, oP2) < glm::distance(nP1, nP2);
}

float CameraController::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void CameraController::on_first_frame() {
    const Vec3 e = transform().euler_angles();
    x = e.y;
    y = signed_deg(e.x);
}

void CameraController::on_frame() {
    // The touches not over a UI element, at most the first two (no allocation).
    const Touch* free[2] = {nullptr, nullptr};
    int count = 0;
    for (const Touch& t : input().touches()) {
        if (ui_pointer_over(engine(), t.position)) continue;
        if (count < 2) free[count] = &t;
        ++count;
    }
    if (count == 1 && moved(*free[0])) {
        // The pointer axes move with the mouse; a finger on a touch screen (or a script's)
        // moves no mouse, so its own movement stands in for them at the mouse's rate.
        Vec2 axes{input().axis("Mouse X"), input().axis("Mouse Y")};
        if (axes == Vec2(0, 0)) axes = free[0]->delta_position * kPointerAxisPerPixel;
        x += axes.x * xSpeed * 0.02f;
        y -= axes.y * ySpeed * 0.02f;
    } else if (count >= 2 && (moved(*free[0]) || moved(*free[1]))) {
        const Vec2 p1 = free[0]->position, p2 = free[1]->position;
        if (isEnlarge(oldPosition1, oldPosition2, p1, p2)) {
            if (distance > DistanceMin) distance -= kPinchStep;
        } else {
            if (distance < DistanceMax) distance += kPinchStep;
        }
        oldPosition1 = p1;
        oldPosition2 = p2;
    }
}

void CameraController::on_late_frame() {
    SceneObject* t = target.get();
    if (!t) return;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    const Quat rotation = euler_to_quat({y, x, 0});
    transform().set_rotation(rotation);
    transform().set_position(t->transform().position() + rotation * Vec3(0, 0, -distance));
}

}  // namespace pitlane::vehicles

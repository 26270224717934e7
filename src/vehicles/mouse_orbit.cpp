/*
 * Keeps angles and distance as state, changes them from the mouse late in each frame and places
 * the camera from them. The position is set last, so it uses this frame's rotation, distance and
 * panned target.
 */
#include "vehicles/mouse_orbit.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/overlay.h"

namespace pitlane::vehicles {

namespace {

// Takes off a single turn, which is enough for small steps: 365 becomes 5, but 725 becomes 365.
float wrap_once(float a) {
    if (a < -360) a += 360;
    if (a > 360) a -= 360;
    return a;
}

}  // namespace

void MouseOrbit::on_first_frame() {
    const Vec3 e = transform().euler_angles();
    // Starting from the current rotation keeps the first drag from snapping the view.
    x = e.y;
    y = e.x;
    if (auto* rb = object().get<Rigidbody>()) rb->set_freeze_rotation(true);
}

void MouseOrbit::on_late_frame() {
    const Input& in = input();
    distance += in.axis("Mouse ScrollWheel") * 5;
    if (in.key(Key::LeftAlt)) {
        if (in.mouse_button(1)) distance += in.axis("Mouse Y") * 0.5f;
        if (in.mouse_button(0)) {
            x = wrap_once(x + in.axis("Mouse X") * xSpeed * 3);
            y = wrap_once(y + in.axis("Mouse Y") * ySpeed * -8);
            transform().set_rotation(euler_to_quat({y, x, 0}));
        }
        if (in.mouse_button(2) && target) {
            Transform& t = target->transform();
            // The target moves against the mouse, so the view seems to be dragged along with it.
            t.set_position(t.position() + transform().right() * (in.axis("Mouse X") * -0.2f));
            t.set_position(t.position() + transform().up() * (in.axis("Mouse Y") * -0.2f));
        }
    }
    if (target) {
        transform().set_position(target->transform().position() - transform().forward() * distance);
    }
}

void MouseOrbit::on_overlay() {
    if (!showHelp) return;
    engine().service<Overlay>().label({10, 25, 1000, 20}, kHelp);
}

}  // namespace pitlane::vehicles

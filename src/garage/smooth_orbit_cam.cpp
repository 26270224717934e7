/*
 * Turns drags into orbit velocities and pan amounts, adds the velocities to the angles and places
 * the camera around its target, all in Mobil_Update. on_frame only gathers wheel movement for the
 * next physics step. The pointer-over-UI flag is refreshed after Mobil_Update, so blocked()
 * answers with the previous step's result. Within a step, input and limits come first, the
 * line-of-sight and ground probes then start from the position the last step left, and placement
 * follows.
 */
#include "garage/smooth_orbit_cam.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_service.h"

namespace pitlane::garage {

namespace {

// Clamping t makes a long step land on b instead of passing it: a factor of 2 * dt exceeds 1 once
// dt is over 0.5 s.
float lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

void SmoothOrbitCam::on_first_frame() {
    isgarage = true;
    CheckInput();
    angles = quat_to_euler(transform().rotation());
    rotationYAxis = angles.y;
    // The pitch limits are signed, so a pitch read as 350 must become -10; left at 350, it would
    // be clamped to the default upper limit of 80.
    rotationXAxis = angles.x > 180 ? angles.x - 360 : angles.x;
    lerpDistance = distance;
    if (auto* body = object().get<Rigidbody>()) {
        body->freeze_rotation_x = body->freeze_rotation_y = body->freeze_rotation_z = true;
    }
    // Ground hovering overwrites yMinLimit, so the configured value is kept here to be restored.
    storedLimit = yMinLimit;
    if (Camera* cam = object().get_in_children<Camera>()) {
        garageCamera = cam;
        targetPanCam = &cam->object();
    }
    eventSystem = &engine().service<UiService>();
}

void SmoothOrbitCam::on_physics_step() {
    Mobil_Update();
    if (eventSystem) {
        const Input& in = input();
        bool over = eventSystem->is_pointer_over_ui(in.mouse_position());
        for (int i = 0; i < std::min(3, in.touch_count()); ++i) {
            over = over || eventSystem->is_pointer_over_ui(in.touch(i).position);
        }
        uiBlocking = over;
    }
}

void SmoothOrbitCam::on_frame() {
    if (useTouch) pendingWheel += input().axis("Mouse ScrollWheel");
}

void SmoothOrbitCam::CalcPan() {
    if (blocked()) return;
    velocityPanX += panSpeed * input().axis("Mouse X") * 0.2f;
    velocityPanY += panSpeed * input().axis("Mouse Y") * 0.2f;
}

void SmoothOrbitCam::CalcPanMobile(float veloDeltaX, float veloDeltaY) {
    if (blocked()) return;
    velocityPanX += veloDeltaX;
    velocityPanY += veloDeltaY;
}

void SmoothOrbitCam::Mobil_Update() {
    const float dt = time().delta_time;
    const Input& in = input();
    // 1. Focus easing.
    const float t = 2 * dt;
    // At a step of 0.02 s, t is 0.04 and each step closes 4% of the remaining gap. Menu focus also
    // pulls distance and both angles, so drags made there are drawn back; customize focus eases
    // only the offset and field of view.
    if (isgarage) {
        xOffset = lerp(xOffset, -1.2f, t);
        if (garageCamera) garageCamera->field_of_view = lerp(garageCamera->field_of_view, 25, t);
        distance = lerp(distance, 6.81f, t);
        rotationYAxis = lerp(rotationYAxis, 178.2f, t);
        rotationXAxis = lerp(rotationXAxis, 1.941f, t);
    } else {
        xOffset = lerp(xOffset, 0, t);
        if (garageCamera) garageCamera->field_of_view = lerp(garageCamera->field_of_view, 40, t);
    }
    // 2.
    if (!target) return;
    // 3. Orbit and zoom input.
    if (!useTouch) {
        doOrbit = in.mouse_button(orbitKey);
        if (doOrbit && !blocked()) {
            if (!limitToXAxis) velocityX += xSpeed * in.axis("Mouse X") * 0.2f;
            if (!limitToYAxis) velocityY += ySpeed * in.axis("Mouse Y") * 0.2f;
        }
        if (enableZooming) {
            // Positive scroll moves closer: 0.1 at zoomSpeed 1 changes distance by -0.5.
            distance = std::clamp(distance + in.axis("Mouse ScrollWheel") * zoomSpeed * -5,
                                  distanceMin, distanceMax);
        }
    } else if (enableZooming && pendingWheel != 0 && !blocked()) {
        distance = std::clamp(distance + pendingWheel * zoomSpeed * -5, distanceMin, distanceMax);
    }
    // Cleared even when blocked or with zooming off, so wheel movement made over the UI is not
    // applied later.
    pendingWheel = 0;
    if (!useTouch) {
        // The mouse was read above.
    } else if (in.touch_count() == 1 && !blocked()) {
        const Touch& touch = in.touch(0);
        // Rescales the finger's movement from its own time span to this step: dt 0.02 over a span
        // of 0.009 gives 2. The added 0.001 prevents a division by zero.
        const float r = dt / (touch.delta_time + 0.001f);
        if (!limitToXAxis) velocityX += xSpeed * touch.delta_position.x * r * 0.01f;
        if (!limitToYAxis) velocityY += ySpeed * touch.delta_position.y * r * 0.01f;
    } else if (in.touch_count() == 2) {
        const Touch& a = in.touch(0);
        const Touch& b = in.touch(1);
        // Subtracting each delta recovers the earlier finger positions. Closing fingers make
        // before - now positive, which increases distance.
        const float before =
            glm::length((a.position - a.delta_position) - (b.position - b.delta_position));
        const float now = glm::length(a.position - b.position);
        if (enableZooming && !blocked()) {
            // The large factor sends the goal to a distance limit for even a small pinch, so the
            // pinch chooses the direction and the lerp below sets the pace. With zoomSpeed 1, dt
            // 0.02 and smoothTime 2, that is 0.4% of the gap per step.
            const float goal = std::clamp(distance + (before - now) * 100000 * zoomSpeed,
                                          distanceMin, distanceMax);
            distance = lerp(distance, goal, zoomSpeed * dt * smoothTime * 0.1f);
        }
    }
    // 4. Angles.
    rotationYAxis += velocityX;
    // Crossing an end restarts at the other and drops the excess: 363 becomes 0 and -2 becomes
    // 360.
    if (rotationYAxis >= 360) {
        rotationYAxis = 0;
    } else if (rotationYAxis < 0) {
        rotationYAxis = 360;
    }
    rotationXAxis -= velocityY;
    // Two zero limits mean unlimited. std::max keeps the upper bound from falling below the lower
    // one, which std::clamp requires.
    if (yMinLimit != 0 || yMaxLimit != 0) {
        rotationXAxis = std::clamp(rotationXAxis, yMinLimit, std::max(yMinLimit, yMaxLimit));
    }
    if (xMinLimit != 0 || xMaxLimit != 0) {
        rotationYAxis = std::clamp(rotationYAxis, xMinLimit, std::max(xMinLimit, xMaxLimit));
    }
    // With orbiting off, the angles still change but rotation keeps its last value, and placement
    // continues with that.
    if (useable && EnableOrbiting) rotation = euler_to_quat({rotationXAxis, rotationYAxis, 0});
    // 5. Pan input.
    if (!useTouch) {
        if (useable && in.mouse_button(panKey) && enablePanning) CalcPan();
    } else if (enablePanning && useable && in.touch_count() > 0) {
        const Touch& a = in.touch(0);
        const float r = dt / (a.delta_time + 0.001f);
        // panKey chooses between two-finger and one-finger panning. The two-finger movement is
        // averaged, and the same gesture can also zoom.
        if (in.touch_count() == 2 && panKey != kPrimaryMouseKeyCode && !blocked()) {
            const Vec2 m = 0.5f * (panSpeed * a.delta_position * r * 0.05f +
                                   panSpeed * in.touch(1).delta_position * r * 0.05f);
            velocityPanX += m.x;
            velocityPanY += m.y;
        } else if (in.touch_count() == 1 && panKey == kPrimaryMouseKeyCode && !blocked()) {
            velocityPanX += panSpeed * a.delta_position.x * r * 0.05f;
            velocityPanY += panSpeed * a.delta_position.y * r * 0.05f;
        }
    }
    const Vec3 target_pos = target->transform().position();
    // 6. Line of sight.
    if (NoObjectsBetween) {
        if (auto hit = engine().physics().linecast(target_pos, transform().position())) {
            distance = lerp(distance, std::max(distanceMin, distance - hit->distance),
                            dt * smoothTime * 0.5f);
        }
    }
    // 7. Ground hovering.
    if (EnableGroundHovering) {
        if (auto hit = engine().physics().raycast(transform().position(), {0, -1, 0})) {
            // Close to the ground the present pitch becomes the lower limit, so from the next step
            // it can rise but not drop. No hit, or a distance exactly equal, leaves the limit
            // unchanged.
            if (hit->distance > GroundHoverDistance) yMinLimit = storedLimit;
            if (hit->distance < GroundHoverDistance) yMinLimit = rotationXAxis;
        }
    }
    // 8. Placement.
    lerpDistance = lerp(lerpDistance, distance, smoothTime * dt);
    transform().set_rotation(rotation);
    // The offsets are added along world axes, not turned with the camera.
    transform().set_position(target_pos + rotation * Vec3{0, 0, -lerpDistance} +
                             Vec3{xOffset, yOffset, zOffset});
    // 9. Decay.
    if (enableAutomaticOrbiting) velocityX = lerp(velocityX, orbitingSpeed, dt * smoothTime);
    // With automatic orbiting, both eases act in turn, so velocityX settles just below half of
    // orbitingSpeed: at a factor of 0.04 and speed 1, about 0.49 degrees per step.
    velocityX = lerp(velocityX, 0, dt * smoothTime);
    velocityY = lerp(velocityY, 0, dt * smoothTime);
    // 10. Pan camera.
    tempPanPosition = {velocityPanX * distance / -10, velocityPanY * distance / -10, 0};
    // The pan velocities are not decayed here, so they act as a lasting offset scaled by distance:
    // 2 at distance 5 gives a goal of -1.
    if (targetPanCam && useable && enablePanning) {
        const float k = std::clamp(dt * smoothTime * 1.5f, 0.0f, 1.0f);
        Vec3 p = targetPanCam->transform().local_position();
        p.x = lerp(p.x, tempPanPosition.x, k);
        p.y = lerp(p.y, tempPanPosition.y, k);
        p.z = lerp(p.z, tempPanPosition.z, k);
        if (LimitPan) {
            p.x = std::clamp(p.x, PanLimitsLeftRight.x, PanLimitsLeftRight.y);
            p.y = std::clamp(p.y, PanLimitsUpDown.x, PanLimitsUpDown.y);
        }
        targetPanCam->transform().set_local_position(p);
    }
}

}  // namespace pitlane::garage

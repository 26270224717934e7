/*
 * Turns mouse clicks and typed letters into a facing direction and animator parameters; the
 * position is only read here, never written. Each late frame takes the left click first, then
 * letters, then the right click, and finally turns the figure. wasAttacking decides which point it
 * faces: the attack point until the next left click on the floor, otherwise the walk target.
 */
#include "vehicles/character_driver_controller.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/overlay.h"

namespace pitlane::vehicles {

namespace {
constexpr float kRayLength = 500;
constexpr float kAttackReach = 20;
constexpr float kIdleWithin = 0.5f;
}  // namespace

void CharacterDriverController::on_first_frame() {
    animator = object().get_in_children<Animator>();
    // Starting at its own position keeps the figure idle and unturned until the first click.
    movementTargetPosition = transform().position();
}

// Casts against the floor's collider alone, so objects in front of it do not block a click. On a
// miss, hit keeps its earlier value.
bool CharacterDriverController::floor_hit() {
    Camera* cam = Camera::main(engine());
    SceneObject* floor = floorPlane.get();
    Collider* c = floor ? floor->get<Collider>() : nullptr;
    if (!cam || !c) return false;
    ray = cam->screen_point_to_ray(input().mouse_position());
    const auto h = c->raycast(ray.origin, ray.direction, kRayLength);
    if (h) hit = *h;
    return h.has_value();
}

void CharacterDriverController::typed_commands() {
    // The whole of this frame's text: two letters in one frame match nothing.
    const std::string& typed = input().input_string();
    Animator& a = *animator;
    if (typed == "p") a.set_trigger("Pain");
    if (typed == "a") a.set_int("Death", 1);
    if (typed == "b") a.set_int("Death", 2);
    if (typed == "c") a.set_int("Death", 3);
    if (typed == "n") a.set_bool("NonCombat", true);
}

void CharacterDriverController::on_late_frame() {
    const bool alt = input().key(Key::LeftAlt);
    const Vec3 me = transform().position();
    if (!alt && input().mouse_button(0) && floor_hit()) {
        movementTargetPosition = hit.point;
        wasAttacking = false;
    }
    typed_commands();
    Animator& a = *animator;
    a.set_int("WeaponState", WeaponState);
    // rightButtonDown allows one attack per press, and is set only once the ray meets the floor.
    if (!alt && input().mouse_button(1) && !rightButtonDown && floor_hit()) {
        movementTargetPosition = me;
        // Levelled to the figure's height so it does not tilt, then pushed out to kAttackReach:
        // from the origin, a click at (3, 1, 4) becomes (12, 0, 16).
        Vec3 at{hit.point.x, me.y, hit.point.z};
        const Vec3 d = at - me;
        if (glm::length(d) > 1e-6f) at = me + glm::normalize(d) * kAttackReach;
        attackPos = at;
        a.set_trigger("Use");
        a.set_bool("Idling", true);
        rightButtonDown = true;
        wasAttacking = true;
    }
    if (input().mouse_button_up(1) && rightButtonDown) rightButtonDown = false;
    if (wasAttacking) {
        lookAtPos = attackPos;
    } else {
        const Vec3 d = movementTargetPosition - me;
        lookAtPos = me + (glm::length(d) > 1e-6f ? 2.0f * glm::normalize(d) : Vec3(0, 0, 0));
        lookAtPos.y = me.y;
    }
    const Vec3 look = lookAtPos - me;
    // A target at the figure's own position gives no direction, so the rotation is kept.
    if (glm::length(look) > 1e-5f) {
        const float k = std::clamp(time().delta_time * rotateSpeed, 0.0f, 1.0f);
        transform().set_rotation(glm::slerp(transform().rotation(), look_rotation(look), k));
    }
    a.set_bool("Idling", glm::distance(movementTargetPosition, me) <= kIdleWithin);
}

void CharacterDriverController::on_overlay() {
    engine().service<Overlay>().label({10, 5, 1000, 20}, kHelp);
}

}  // namespace pitlane::vehicles

#include "vehicles/player_animation.h"

#include "platform/car_physics/vehicle_controller.h"

namespace pitlane::vehicles {

void PlayerAnimation::on_create() {
    if (SceneObject* p = player.get()) animator = p->get<Animator>();
}

void PlayerAnimation::on_frame() {
    // The car the figure sits in: the nearest one up the hierarchy (a race's computer cars
    // hang under a group of their own, so the root is not always the car).
    for (Transform* t = &transform(); t; t = t->parent()) {
        if (auto* car = t->object().get<VehicleController>()) {
            animator->set_float("Steer", car->steer_input);
            return;
        }
    }
}

void PlayerAnimation::on_animator_ik(int) {
    Animator& a = *animator;
    const struct {
        AvatarIKGoal goal;
        SceneObject* hand;
    } hands[] = {{AvatarIKGoal::RightHand, rightHandObj.get()},
                 {AvatarIKGoal::LeftHand, leftHandObj.get()}};
    for (const auto& h : hands) {
        a.set_ik_position_weight(h.goal, 1);
        a.set_ik_rotation_weight(h.goal, 1);
        if (!h.hand) continue;
        a.set_ik_position(h.goal, h.hand->transform().position());
        a.set_ik_rotation(h.goal, h.hand->transform().rotation());
    }
}

}  // namespace pitlane::vehicles

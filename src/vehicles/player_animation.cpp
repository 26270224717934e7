#include "vehicles/player_animation.h"

#include "platform/car_physics/vehicle_controller.h"

namespace pitlane::vehicles {

void PlayerAnimation::on_create() {
    if (SceneObject* p = player.get()) animator = p->get<Animator>();
}

void PlayerAnimation::on_frame() {
    auto* car = transform().root()->object().get<VehicleController>();
    if (car) animator->set_float("Steer", car->steer_input);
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

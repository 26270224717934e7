/*
 * Hands the driver over between walking and the car as the animator changes state. Getting in
 * snaps the figure to the entry point, the inside state marks the controller as in the vehicle,
 * and getting out first signals the chosen entry point, then gives the figure back to its mover
 * only when that state ends.
 */
#include "vehicles/vehicle_state_behaviours.h"

#include "platform/engine/core/engine.h"
#include "vehicles/car_model_control.h"
#include "vehicles/car_motor.h"
#include "vehicles/physics_character_controller.h"

namespace pitlane::vehicles {

namespace {

// Null without a target car or with an index out of range. The pointer leads into the car's own
// list, so it is good only until that list changes.
EntryPoint* chosen_entry(PhysicsCharacterController& c) {
    CarModelControl* car = c.targetCar.get();
    if (!car || c.entryPoint < 0 || c.entryPoint >= static_cast<int>(car->entryPoints.size())) {
        return nullptr;
    }
    return &car->entryPoints[static_cast<size_t>(c.entryPoint)];
}

}  // namespace

void GetInVehicle::on_state_enter(Animator& a, const AnimatorStateInfo&, int) {
    controller_ = a.object().get<PhysicsCharacterController>();
    if (!controller_) return;
    // Without an entry object the figure stays where it stands, but the flag is still raised.
    if (SceneObject* e = controller_->entry_object()) {
        controller_->transform().set_position_and_rotation(e->transform().position(),
                                                           e->transform().rotation());
    }
    a.set_bool("GetIn", true);
}

void GetInVehicle::on_state_update(Animator& a, const AnimatorStateInfo&, int) {
    // Raised again on every update, so a value cleared elsewhere does not last while the state
    // runs.
    a.set_bool("GetIn", true);
}

void InsideVehicle::on_state_enter(Animator& a, const AnimatorStateInfo&, int) {
    if (auto* c = a.object().get<PhysicsCharacterController>()) c->insideVehicle = true;
}

void GetOutVehicle::on_state_enter(Animator& a, const AnimatorStateInfo&, int) {
    controller_ = a.object().get<PhysicsCharacterController>();
    if (!controller_) return;
    if (EntryPoint* e = chosen_entry(*controller_)) {
        e->startTime = static_cast<float>(a.time().time);
        e->exit = true;
    }
}

void GetOutVehicle::on_state_exit(Animator& a, const AnimatorStateInfo&, int) {
    auto* c = a.object().get<PhysicsCharacterController>();
    if (!c) return;
    // Off the car first, so that the capsule never joins the car's body.
    c->transform().set_parent(nullptr);
    c->insideVehicle = false;
    if (CharacterMover* m = c->physicsController.get()) m->set_enabled(true);
    if (CarModelControl* car = c->targetCar.get()) {
        // Done on leaving the state, so the motor's driver flag is left alone while the get-out
        // animation plays.
        if (CarMotor* motor = car->carMotor.get()) {
            motor->hasDriver = false;
            motor->parked = true;
        }
    }
}

void RootMotionOff::on_state_enter(Animator& a, const AnimatorStateInfo&, int) {
    a.apply_root_motion = false;
}

void RootMotionOff::on_state_exit(Animator& a, const AnimatorStateInfo&, int) {
    // Switches root motion on whatever it was before the state began.
    a.apply_root_motion = true;
}

}  // namespace pitlane::vehicles

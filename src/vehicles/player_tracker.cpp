/*
 * Rewrites the camera target every frame while enabled; a figure marked as inside but without a
 * car is followed itself.
 */
#include "vehicles/player_tracker.h"

#include "vehicles/cam_target.h"
#include "vehicles/car_model_control.h"
#include "vehicles/physics_character_controller.h"

namespace pitlane::vehicles {

void PlayerTracker::on_frame() {
    PhysicsCharacterController& pc = *playerController;
    CarModelControl* car = pc.targetCar.get();
    camTarget->target = pc.insideVehicle && car ? &car->object() : &pc.object();
}

}  // namespace pitlane::vehicles

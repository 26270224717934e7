/*
 * Feeds the motor's speed to the animator each frame; exactly 5 still leaves "Rise" false.
 */
#include "vehicles/paraglider.h"

#include "vehicles/car_motor.h"

namespace pitlane::vehicles {

void Paraglider::on_first_frame() {
    carMotor = object().get<CarMotor>();
}

void Paraglider::on_frame() {
    paraglider->set_bool("Rise", carMotor->velocity > 5);
}

}  // namespace pitlane::vehicles

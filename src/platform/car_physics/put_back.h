// The marshal's put-back: a car that cannot go on is lifted onto a clear, level spot of the road
// facing the way of the race. The computer's driver and the player's recovery both use it.
#pragma once

#include "platform/engine/core/math.h"

namespace pitlane {

class PhysicsWorld;
class Rigidbody;

// Whether a car fits at `at` facing `dir`: level ground under both axles and no wall or other
// car where it would stand. `ground_y` gets the ground's height there.
bool put_back_spot_is_clear(PhysicsWorld& world, const Vec3& at, const Vec3& dir,
                            const Rigidbody* own, float& ground_y);

// Sets the car down at `at` on ground at `ground_y`, facing `dir`, at rest.
void put_car_down(Rigidbody& body, const Vec3& at, const Vec3& dir, float ground_y);

}  // namespace pitlane

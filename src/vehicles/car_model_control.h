// CarModelControl: a car's entry points, seats and doors for the driver character, and the
// door swing of doors that have no animator of their own.
#pragma once

#include <vector>

#include "platform/engine/animation/animation.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::vehicles {

class CarMotor;

// A door angle over time: (seconds, degrees) keys, straight lines between them, held flat
// before the first and after the last.
struct DoorCurve {
    std::vector<Vec2> keys;
    float evaluate(float t) const;
};

// One way into the car: a plain record.
struct EntryPoint {
    Ref<SceneObject> entryPoint;  // where the figure stands; its forward points into the car
    float seatHeight = 0;         // to the figure's animator as "SeatHeight"
    bool driver = false;          // the driver's seat
    bool leftSide = false;        // door on the left; "Left"
    bool hasDoor = false;
    Ref<Animator> animator;      // the door's own animator, if any
    Ref<SceneObject> doorModel;  // swung by the curves when there is no door animator
    Vec3 hingeAxis{0, 1, 0};     // local axis the door turns about
    DoorCurve enterCurve;        // degrees over seconds while getting in
    DoorCurve exitCurve;         // and while getting out
    bool enter = false;          // the enter swing is playing
    bool exit = false;           // the exit swing is playing
    float startTime = 0;         // game time the swing started
    float curveDuration = 0;     // seconds of one swing
};

class CarModelControl : public Component {
  public:
    // Settings (filled by the scene)
    int vehicleType = 0;  // to the figure's animator as "VehicleType"
    std::vector<EntryPoint> entryPoints;

    // Wiring (references the scene sets)
    Ref<Collider> collider;  // the right-click ray is tested against it

    // State (written by this component; read by tests)
    Ref<CarMotor> carMotor;  // on the same object, found at start-up

    std::string type_name() const override { return "CarModelControl"; }

  protected:
    void on_create() override;
    void on_late_frame() override;
};

}  // namespace pitlane::vehicles

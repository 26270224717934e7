// CarMotor: the keyboard-driven arcade car, on a car object with one Rigidbody and a list of
// wheel colliders, each with its own visible wheel. With a driver in its seat it powers and
// steers the wheels, pushes the body hard to accelerate and turn, has a handbrake on the
// non-steered wheels that also lowers their sideways grip, air control (roll and a flip push),
// a lift near ramps, and lays skid marks through the scene's "Skidmarks". Without a driver, or
// parked, a very large brake torque holds it. The flying car (Aircraft) reads its state.
#pragma once

#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::vehicles {

class Skidmarks;

// One wheel of the car: a plain record, not a component.
struct Wheel {
    Ref<WheelCollider> collider;  // the physics wheel
    Ref<SceneObject> wheelModel;  // the visible wheel, put on the collider's pose
    bool drive = false;           // gets the motor torque
    bool powerBrake = false;
    bool fullBrake = false;
    bool steer = false;          // gets the steer angle; left out of the handbrake
    Ref<Skidmarks> skidmark;     // the scene's skid marks, given at start-up
    WheelHit hit;                // the last ground contact
    Vec3 lastPosition{0, 0, 0};  // where the wheel last touched the ground
    int lastSkid = -1;           // section laid in the previous step; -1: not laying
    bool skidding = false;       // laid a mark in this step
};

class CarMotor : public Component {
  public:
    // Brake torques of the parked car and of the handbrake, and the handbrake's grip.
    static constexpr float kParkedBrakeTorque = 350000;
    static constexpr float kHandbrakeTorque = 35000;
    static constexpr float kHandbrakeStiffness = 0.5f;
    static constexpr float kMilesPerHourPerMetrePerSecond = 2.2369363f;

    // Settings (filled by the scene)
    Vec3 angularVelocity{0, 0, 0};
    Vec3 centerOfMass{0, 0, 0};  // body-local, written to the body at start-up
    float RBVelocity = 0;
    std::vector<Wheel> wheels;
    float maxEngineTorque = 0;

    // Wiring (references the scene sets)
    Ref<Rigidbody> body;
    Ref<SceneObject> rampWheel;  // switched on only near a ramp
    std::vector<Ref<SceneObject>> ramps;

    // State (written by this component; read by tests)
    float velocity = 0;      // miles per hour, from the distance moved since the last step
    float jumpDistance = 0;  // from jumpStart, while airborne
    Vec3 jumpStart{0, 0, 0};
    bool wheelsUp = false;    // no wheel on the ground in this step
    float steerAngle = 0;     // degrees: -20, 0 or +20
    float currentTorque = 0;  // motor torque for the driven wheels at the next step
    Vec3 lastPosition{0, 0, 0};
    float lastTime = 0;
    bool parked = true;      // also set by the driver character and the flying car
    bool hasDriver = false;  // set by the driver character as it gets in and out

    std::string type_name() const override { return "CarMotor"; }

  protected:
    void on_first_frame() override;
    void on_physics_step() override;

  private:
    float physics_clock() const;
    void measure_speed();
    void run_wheel(Wheel& w);
    void lift_near_ramps();
    void air_control(bool flip);
    void drive_on_ground(bool up, bool down, bool handbrake);
    void release_brakes();
};

}  // namespace pitlane::vehicles

// PhysicsCharacterController: the driver figure. Left mouse button walks it to the clicked
// point; right button on a car walks it to the car's nearest entry point and gets it in; right
// button while seated gets it out (through the animator's get-out state). The walk itself is
// the animator's root motion; this turns the figure towards its goal, sets the animator's
// parameters and lets it fall at a steady speed through its capsule mover.
#pragma once

#include <vector>

#include "platform/engine/animation/animation.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::vehicles {

class CarModelControl;

class PhysicsCharacterController : public Component {
  public:
    // Within this much of an entry point a right click boards at once; within this much of
    // the walk target the figure has arrived.
    static constexpr float kBoardAtOnce = 0.5f;
    static constexpr float kArrived = 1.0f;
    static constexpr float kRayLength = 500;

    // Settings (filled by the scene)
    bool wasAttacking = false;
    float rotateSpeed = 50;
    Vec3 attackPos{0, 0, 0};
    float gravity = 5;  // fall speed, metres per second
    Ray ray;

    // Wiring (references the scene sets)
    std::vector<Ref<CarModelControl>> cars;

    // State (written by this component; read by tests)
    Ref<Animator> animator;
    Ref<CharacterMover> physicsController;
    bool stop = true;  // arrived; stands until the next click
    Vec3 movementTargetPosition{0, 0, 0};
    Vec3 lookAtPos{0, 0, 0};
    Ref<CarModelControl> targetCar;
    bool usingCar = false;       // on the way to an entry point
    bool insideVehicle = false;  // seated in targetCar; also set by the seat states
    int entryPoint = 0;          // chosen entry point of targetCar
    RaycastHit hit;
    bool rightButtonDown = false;

    std::string type_name() const override { return "PhysicsCharacterController"; }

    // The chosen entry point's object, or null.
    SceneObject* entry_object() const;

  protected:
    void on_first_frame() override;
    void on_late_frame() override;

  private:
    bool pointer_ray(Ray& out) const;
    void walk_click();
    void car_click();
    void choose_car(CarModelControl& car);
    void get_out();
    void walk();
    void arrive();
    void board();
    void look_at_flat(Vec3 target);
};

}  // namespace pitlane::vehicles

// CharacterDriverController: a point-and-click figure without vehicles. Left button walks it
// over the floor, right button attacks towards the clicked point, typed letters play pain and
// death animations; a help line shows on the overlay.
#pragma once

#include "platform/engine/animation/animation.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::vehicles {

class CharacterDriverController : public Component {
  public:
    static constexpr const char* kHelp = "LMB=move RMB=Enter/Exit p=pain abc=deaths";

    // Settings (filled by the scene)
    int WeaponState = 0;
    float rotateSpeed = 20;
    float gravity = 5;

    // Wiring (references the scene sets)
    Ref<SceneObject> floorPlane;  // its collider is the walkable floor

    // State (written by this component; read by tests)
    Ref<Animator> animator;
    bool wasAttacking = false;
    Vec3 movementTargetPosition{0, 0, 0};
    Vec3 attackPos{0, 0, 0};
    Vec3 lookAtPos{0, 0, 0};
    RaycastHit hit;
    Ray ray;
    bool rightButtonDown = false;

    std::string type_name() const override { return "CharacterDriverController"; }

  protected:
    void on_first_frame() override;
    void on_late_frame() override;
    void on_overlay() override;

  private:
    bool floor_hit();
    void typed_commands();
};

}  // namespace pitlane::vehicles

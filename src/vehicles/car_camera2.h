// CarCamera2: chase camera for a car with a rigid body. It trails the car's smoothed direction
// of travel (so it swings round when the car reverses), widens its field of view and closes in
// with speed, and is pulled in front of whatever stands between it and the car.
#pragma once

#include "platform/engine/core/layers.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::vehicles {

class CarCamera2 : public Component {
  public:
    // Settings (filled by the scene)
    float height = 1;
    float positionDamping = 3;
    float velocityDamping = 3;
    float distance = 4;
    LayerMask ignoreLayers = kAllLayers;

    // Wiring (references the scene sets)
    Ref<SceneObject> target;  // its root object carries the rigid body

    // State (written by this component; read by tests)
    RaycastHit hit;
    Vec3 prevVelocity{0, 0, 0};
    LayerMask raycastLayers = 0;
    Vec3 currentVelocity{0, 0, 0};

    std::string type_name() const override { return "CarCamera2"; }

  protected:
    void on_first_frame() override;
    void on_physics_step() override;
    void on_late_frame() override;

  private:
    Rigidbody* target_body() const;
};

}  // namespace pitlane::vehicles

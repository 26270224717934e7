// CameraSwitch: the open map's cameras, one active at a time. C (or the on-screen camera
// button, or the controller's Y button) moves to the next; getting into a car switches to
// the chase camera and getting out back to the follow camera. It also aims the car cameras at
// whatever the CamTarget follows.
#pragma once

#include <vector>

#include "platform/engine/core/object.h"

namespace pitlane::vehicles {

class CamTarget;
class CarCamera;
class CarCamera2;
class PhysicsCharacterController;

class CameraSwitch : public Component {
  public:
    // Settings (filled by the scene)
    int follow_index = 0;  // shown on foot
    int chase_index = 1;   // shown in a car

    // Wiring (references the scene sets)
    std::vector<Ref<SceneObject>> cameras;  // each with one camera tagged "MainCamera"
    Ref<PhysicsCharacterController> driver;
    Ref<CamTarget> camTarget;
    Ref<CarCamera2> chase;
    Ref<CarCamera> rigid;

    // State (written by this component; read by tests)
    int current = 0;

    std::string type_name() const override { return "CameraSwitch"; }

    void next() { show(current + 1); }
    void show(int index);

  protected:
    void on_first_frame() override;
    void on_frame() override;

  private:
    bool was_inside_ = false;
    bool was_pad_held_ = false;
};

}  // namespace pitlane::vehicles

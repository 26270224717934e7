// MouseOrbit: mouse orbit camera worked with the left Alt key held: left button orbits, right
// button zooms, middle button pans the target; the wheel zooms always. Shows a help line.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::vehicles {

class MouseOrbit : public Component {
  public:
    static constexpr const char* kHelp = "ALT+LMB to orbit,   ALT+RMB to zoom,   ALT+MMB to pan";
    bool showHelp = true;  // the help line on the overlay (a map with a help panel of its own: off)

    // Settings (filled by the scene)
    float distance = 15;
    float xSpeed = 4;
    float ySpeed = 1;

    // Wiring (references the scene sets)
    Ref<SceneObject> target;

    // State (written by this component; read by tests)
    float x = 0;  // yaw, degrees
    float y = 2;  // pitch, degrees

    std::string type_name() const override { return "MouseOrbit"; }

  protected:
    void on_first_frame() override;
    void on_late_frame() override;
    void on_overlay() override;
};

}  // namespace pitlane::vehicles

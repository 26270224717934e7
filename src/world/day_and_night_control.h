// DayAndNightControl: a clock of one day (120 s by default) that turns the sun round the sky,
// fades it in at dawn and out at dusk, shows the star dome at night, keeps the moon facing the
// camera, and moves the scene's three-colour ambient light towards a night, dawn or day set.
// It counts days, names the part of the day and can draw a small overlay with a time slider.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/render/render.h"

namespace pitlane::world {

// Ambient colours of one part of the day.
struct DayColors {
    Color skyColor{0, 0, 0, 1};
    Color equatorColor{0, 0, 0, 1};
    Color horizonColor{0, 0, 0, 1};  // the ground colour of the gradient
};

class DayAndNightControl : public Component {
  public:
    // Settings (filled by the scene)
    bool StartDay = false;          // start at 0.3 with the stars hidden
    DayColors dawnColors;           // ambient colours for the morning
    DayColors dayColors;            // for the day and the evening
    DayColors nightColors;          // after midnight
    float SecondsInAFullDay = 120;  // real seconds per day at multiplier 1
    float currentTime = 0;          // 0 midnight, 0.25 sunrise, 0.5 noon, 0.75 sunset
    float timeMultiplier = 1;
    bool showUI = false;   // draw the overlay
    float overlayTop = 0;  // where the overlay starts: a fraction of the screen height from the top
    bool overlayRight = false;  // at the right edge instead of the left

    // Wiring (references the scene sets)
    Ref<SceneObject> StarDome;    // sphere of stars; its first mesh renderer's material fades
    Ref<SceneObject> moonState;   // turned with the sun, 10 degrees behind it
    Ref<SceneObject> moon;        // faces the camera
    Ref<Light> directionalLight;  // the sun

    // State (written by this component; read by tests)
    int currentDay = 0;        // days completed
    float lightIntensity = 0;  // the sun's intensity at start-up: full day
    std::shared_ptr<Material> starMat;
    Ref<Camera> targetCam;  // the camera the moon faces

    std::string TimeOfDay() const;
    void UpdateLight();

    std::string type_name() const override { return "DayAndNightControl"; }

  protected:
    void on_first_frame() override;
    void on_frame() override;
    void on_overlay() override;

  private:
    void set_star_alpha(float a);
};

}  // namespace pitlane::world

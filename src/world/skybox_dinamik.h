// skyboxDinamik: swings a value between 0 and 1 for ever and blends with it the sky material's
// two cube maps ("_CubemapTransition"), the sun's colour and the fog colour between a day and a
// night colour. It knows nothing of the day-night clock.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/render/render.h"

namespace pitlane::world {

class skyboxDinamik : public Component {
  public:
    // Settings (filled by the scene)
    std::shared_ptr<Material> skybox;  // has the float "_CubemapTransition"
    float speed = 0.01f;               // per second; the sign is the direction
    Color DayColor = Color::white();   // fog
    Color NightColor = Color::black();
    Color SunDayColor = Color::white();
    Color SunNightColor = Color::black();

    // Wiring (references the scene sets)
    Ref<Light> sunLight;

    // State (written by this component; read by tests)
    float value = 0;  // 0..1

    std::string type_name() const override { return "skyboxDinamik"; }

  protected:
    void on_first_frame() override;
    void on_frame() override;
};

}  // namespace pitlane::world

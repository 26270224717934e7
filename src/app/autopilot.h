// The autopilot: lends the computer's driver to the player's car. Once a level is showing and
// the player's car exists, the waypoint driver takes the player's car along the level's race
// line at `skill` times the computer cars' pace.
#pragma once

#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"

namespace pitlane::app {

class Autopilot : public Component {
  public:
    float skill = 1;
    std::string type_name() const override { return "Autopilot"; }

  protected:
    void on_frame() override;

  private:
    bool attached_ = false;
};

// Puts an "Autopilot" object into every scene, after the scene's own objects (so it runs after
// them within a pass, as if the scene had built it last).
class AutopilotService : public EngineService {
  public:
    explicit AutopilotService(Engine&) {}
    float skill = 1;
    bool enabled = true;  // off: scenes loaded from now on get no autopilot

    void frame_begin(Engine& engine) override;
    void scene_unloaded(Engine&) override { placed_ = false; }

  private:
    bool placed_ = false;
};

}  // namespace pitlane::app

// CarLamps: on a car, lights its lamps: the head lamps at night, the tail lamps brighter at
// night and brightest while the driver brakes. Painted-on lamps (a packaged livery) get glows
// that only show while lit.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane {
class MeshRenderer;
}  // namespace pitlane

namespace pitlane::vehicles {

class CarLamps : public Component {
  public:
    // Settings (filled by the car's looks)
    std::vector<Ref<MeshRenderer>> head_lamps;
    std::vector<Ref<MeshRenderer>> tail_lamps;
    bool glow_only = false;  // hidden while off: the livery draws the lamps
    std::string type_name() const override { return "CarLamps"; }

    // Below this much sunlight (intensity × brightness) the lamps are on.
    static constexpr float kNightSun = 0.3f;

  protected:
    void on_first_frame() override { apply(); }
    void on_frame() override { apply(); }

  private:
    void apply();
    int state_ = -1;  // night × 2 + braking, last set
};

}  // namespace pitlane::vehicles

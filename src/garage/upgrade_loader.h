// UpgradeLoader: on every car template. In a level it turns the selected car's stored upgrade
// levels into the player car's top speed, engine torque and brake torque.
#pragma once

#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane {
class VehicleController;
}  // namespace pitlane

namespace pitlane::garage {

class UpgradeLoader : public Component {
  public:
    // Settings (filled by the scene)
    std::vector<float> enginePower;   // setting: max engine torque for engine levels 0 to 4
    std::vector<float> maxSpeed;      // setting: top speed (km/h) for speed levels 0 to 4
    std::vector<float> brakeUpgrade;  // setting: brake torque for brake levels 0 to 4

    // Wiring (references the scene sets)
    Ref<VehicleController> car;  // declared; nothing reads it

    std::string type_name() const override { return "UpgradeLoader"; }

  protected:
    void on_first_frame() override;
};

}  // namespace pitlane::garage

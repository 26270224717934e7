// CarSpawn: a marker in every level scene. When the scene opens it places the selected car at
// its own pose and hands it to the vehicle package as the player's car.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::garage {

class CarSpawn : public Component {
  public:
    // State (written by this component; read by tests)
    int index = 0;  // the selected car index, read when the level scene opens

    std::string type_name() const override { return "CarSpawn"; }

  protected:
    void on_create() override;
};

}  // namespace pitlane::garage

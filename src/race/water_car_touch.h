// WaterCarTouch: on a water trigger. The first time the player's car is inside it, the game is
// over: the live GameManager's game-over panel shows and time stops.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::race {

class WaterCarTouch : public Component {
  public:
    // State (written by this component; read by tests)
    bool water = true;  // until the first fall

    std::string type_name() const override { return "WaterCarTouch"; }

  protected:
    void on_trigger_stay(Collider& other) override;
};

}  // namespace pitlane::race

// vx_Ad: counts the runs of the mini-game (a place for an advertisement every few tries).
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::minigame {

class vx_Ad : public Component {
  public:
    // Settings (filled by the scene)
    int ShowEachTry = 5;

    // State (written by this component; read by tests)
    int TrysCount = 0;

    void SetTry() { ++TrysCount; }
    std::string type_name() const override { return "vx_Ad"; }
};

}  // namespace pitlane::minigame

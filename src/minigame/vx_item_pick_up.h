// vx_ItemPickUp: the trigger on a pick-up; touching it scores a point.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::minigame {

class vx_ItemPickUp : public Component {
  public:
    // Settings (filled by the scene)
    bool pooled = true;  // deactivated after pick-up (pool) or destroyed

    std::string type_name() const override { return "vx_ItemPickUp"; }

  protected:
    void on_trigger_enter(Collider& other) override;
};

}  // namespace pitlane::minigame

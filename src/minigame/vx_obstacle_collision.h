// vx_ObstacleCollision: the deadly trigger on an obstacle's solid parts.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::minigame {

class vx_ObstacleCollision : public Component {
  public:
    std::string type_name() const override { return "vx_ObstacleCollision"; }

  protected:
    void on_trigger_enter(Collider& other) override;
};

}  // namespace pitlane::minigame

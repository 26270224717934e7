// Turntable: turns the stand the showroom's cars sit on, slowly, about the world's up axis.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::garage {

class Turntable : public Component {
  public:
    // Settings (filled by the scene)
    float degrees_per_s = 12;  // setting: one turn in half a minute

    std::string type_name() const override { return "Turntable"; }

  protected:
    void on_frame() override;
};

}  // namespace pitlane::garage

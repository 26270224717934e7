// MenuCamera: a camera that switches itself off in any scene whose name contains "Garage".
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane::garage {

class MenuCamera : public Component {
  public:
    std::string type_name() const override { return "MenuCamera"; }

  protected:
    void on_first_frame() override;
};

}  // namespace pitlane::garage

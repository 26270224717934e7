// EscapeKey: calls `on_escape` when Escape (or the controller's Start button) goes down. The
// open map wires it to its way out.
#pragma once

#include <functional>

#include "platform/engine/core/object.h"

namespace pitlane::vehicles {

class EscapeKey : public Component {
  public:
    // Settings (filled by the scene)
    std::function<void()> on_escape;

    std::string type_name() const override { return "EscapeKey"; }

  protected:
    void on_frame() override;

  private:
    bool start_held_ = false;
};

}  // namespace pitlane::vehicles

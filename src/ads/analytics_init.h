// analyticsInit: reports the app-open event when created and checks the analytics SDK's
// dependencies on its first frame, keeping the default application when they are available.
#pragma once

#include <optional>
#include <string>

#include "platform/analytics/analytics.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/routine.h"

namespace pitlane::ads {

class analyticsInit : public Component {
  public:
    // State (written by this component; read by tests)
    std::optional<analytics::App> app;

    std::string type_name() const override { return "analyticsInit"; }
    void on_create() override;
    void on_first_frame() override;

  private:
    TimedRoutine CheckDependencies();
};

}  // namespace pitlane::ads

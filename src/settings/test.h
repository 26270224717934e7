// Test: a diagnostic that writes the lookup of a sample text, which is not in the language
// table, to the log every frame.
#pragma once

#include <string>

#include "platform/engine/core/object.h"

namespace pitlane::settings {

class Test : public Component {
  public:
    std::string type_name() const override { return "Test"; }
    void on_frame() override;
};

}  // namespace pitlane::settings

// Test: a diagnostic that writes the lookup of a sample text, which is not in the language
// table, to the log every frame. No scene places it (a line a frame would fill the log); it is
// put on an object by hand when the language table is in doubt.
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

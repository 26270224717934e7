// A private X server for tests that need a window: Xvfb picks a free display number itself
// (-displayfd), so tests running side by side never meet. Started on first use, stopped when
// the test process ends.
#pragma once

#include <string>

namespace pitlane::testing {

// Sets DISPLAY to a running Xvfb; false with `why` when none can be started.
bool ensure_virtual_display(std::string& why);

}  // namespace pitlane::testing

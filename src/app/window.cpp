#include "app/window.h"

namespace pitlane::app {

std::unique_ptr<WindowBackend> open_window(Engine&, const Options&, std::string& why) {
    why = "this build has no window support";
    return nullptr;
}

}  // namespace pitlane::app

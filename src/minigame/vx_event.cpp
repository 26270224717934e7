/*
 * Builds the bus inside its accessor, so even a caller during static initialisation gets a
 * constructed one.
 */
#include "minigame/vx_event.h"

namespace pitlane::minigame::Glintcube {

vx_Event& vx_Event::Global() {
    static vx_Event bus;
    return bus;
}

}  // namespace pitlane::minigame::Glintcube

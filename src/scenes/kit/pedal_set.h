// The on-screen pedal set of the driving controls: steering left and right at the bottom left,
// brake and throttle at the bottom right, each a translucent pad with its caption that feeds
// the controls while it is held.
#pragma once

#include "scenes/kit/widgets.h"

namespace pitlane {
class MobileControls;
}

namespace pitlane::scenes::kit {

// The four pads become children of `parent`, feeding `controls`.
void pedal_set(Engine& e, SceneObject* parent, MobileControls* controls);

}  // namespace pitlane::scenes::kit

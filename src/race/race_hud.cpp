#include "race/race_hud.h"

namespace pitlane {

void RaceHud::on_create() {
    if (instance && instance.get() != this) {
        destroy();
        return;
    }
    instance = this;
}

void RaceHud::on_destroy() {
    if (instance.get() == this) instance.reset();
}

}  // namespace pitlane

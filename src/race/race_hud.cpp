#include "race/race_hud.h"

#include "platform/engine/core/single_instance.h"

namespace pitlane {

void RaceHud::on_create() {
    keep_single_instance(instance, *this);
}

void RaceHud::on_destroy() {
    release_single_instance(instance, *this);
}

}  // namespace pitlane

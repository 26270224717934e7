#include "settings/test.h"

#include "platform/engine/core/log.h"
#include "settings/game_language.h"

namespace pitlane::settings {

void Test::on_frame() {
    // Before a language component has started there is nobody to ask.
    if (const GameLanguage* gl = GameLanguage::gl.get()) log_info(gl->Say("Some word."));
}

}  // namespace pitlane::settings

/*
 * Polls the quality in force and the frame-time overlay every frame and recolours the buttons to
 * match.
 */
#include "settings/settings_marks.h"

#include "platform/engine/core/engine.h"
#include "settings/fps_display.h"
#include "settings/graphics_quality.h"

namespace pitlane::settings {

void SettingsMarks::on_frame() {
    // Quality's order must match qualityButtons: Medium is 1, so the second button is marked.
    const int in_force = static_cast<int>(engine().service<GraphicsQuality>().quality());
    for (int i = 0; i < static_cast<int>(qualityButtons.size()); ++i) {
        if (Image* b = qualityButtons[static_cast<size_t>(i)].get()) {
            b->color = i == in_force ? chosen : unchosen;
        }
    }
    const FPSDisplay* fps = engine().find_object_of_type<FPSDisplay>();
    // Without an overlay object the switch counts as off.
    if (Image* b = frameTimeButton.get()) b->color = fps && fps->shown ? chosen : unchosen;
}

}  // namespace pitlane::settings

// FPSDisplay: the frame-time overlay in the bottom strip under the middle, the smoothed frame time
// and frame rate. It lives across scene loads; F3 and the settings screen's switch show and hide
// it.
#pragma once

#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/core/rect.h"

namespace pitlane {
class Engine;
}  // namespace pitlane

namespace pitlane::settings {

class FPSDisplay : public Component {
  public:
    // Settings (filled by the scene)
    bool shown = false;  // drawn only while on: it is a diagnostic, not part of the game's look

    // State (written by this component; read by tests)
    float deltaTime = 0;  // seconds, the smoothed duration of a frame

    std::string type_name() const override { return "FPSDisplay"; }
    void on_first_frame() override;
    void on_frame() override;
    void on_overlay() override;

    // The overlay's text for a smoothed frame time, as "16.7 ms (60 fps)".
    static std::string label_text(float delta_seconds);
    // Where the reading sits on a screen of that size (pixels, top left origin).
    static Rect label_rect(int screen_w, int screen_h);

    // The one the scenes share: the running one, or a new hidden one kept across loads.
    static FPSDisplay& ensure(Engine& e);
};

}  // namespace pitlane::settings

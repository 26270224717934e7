#include "settings/fps_display.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/ui/overlay.h"

namespace pitlane::settings {

void FPSDisplay::on_first_frame() {
    engine().keep_across_loads(object());
}

void FPSDisplay::on_frame() {
    // Real time: a paused game (time scale 0) still shows what the frames cost.
    deltaTime += (engine().time().unscaled_delta_time - deltaTime) * 0.1f;
    if (engine().input().key_down(Key::F3)) shown = !shown;
}

std::string FPSDisplay::label_text(float delta_seconds) {
    return format::fixed1(delta_seconds * 1000.0) + " ms (" +
           format::zero_decimals(1.0 / delta_seconds) + " fps)";
}

Rect FPSDisplay::label_rect(int screen_w, int screen_h) {
    // White on a dark box reads over sky, road and menu alike; the strip along the bottom edge
    // under the middle is the one place no screen of the game puts a button or a reading.
    const float h = static_cast<float>(screen_h);
    const float box_h = std::max(14.0f, h * 0.032f);
    const float box_w = std::max(150.0f, h * 0.3f);
    return {(static_cast<float>(screen_w) - box_w) * 0.5f, h - box_h, box_w, box_h};
}

void FPSDisplay::on_overlay() {
    if (!shown) return;
    const int w = engine().input().screen_width();
    const int h = engine().input().screen_height();
    const Rect rect = label_rect(w, h);
    const OverlayStyle style{.alignment = TextAnchor::MiddleCenter,
                             .font_size = std::max(11, static_cast<int>(rect.height * 0.78f)),
                             .text_color = Color::white()};
    engine().service<Overlay>().box(rect, label_text(deltaTime), style);
}

FPSDisplay& FPSDisplay::ensure(Engine& e) {
    if (FPSDisplay* running = e.find_object_of_type<FPSDisplay>()) return *running;
    SceneObject* obj = e.create_object("FPSDisplay");
    auto* display = obj->add<FPSDisplay>();
    // Kept at once, not on its first frame, so that a load in this same frame cannot drop it.
    e.keep_across_loads(*obj);
    return *display;
}

}  // namespace pitlane::settings

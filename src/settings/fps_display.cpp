#include "settings/fps_display.h"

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
    return format::fixed1(delta_seconds * 1000.0) + " ms (" + format::zero_decimals(1.0 / delta_seconds) +
           " fps)";
}

void FPSDisplay::on_overlay() {
    if (!shown) return;
    const int w = engine().input().screen_width();
    const int h = engine().input().screen_height();
    const Rect rect{0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100)};
    const OverlayStyle style{.alignment = TextAnchor::UpperLeft,
                             .font_size = h * 5 / 60,
                             .text_color = {0, 0, 0.5f, 1}};
    engine().service<Overlay>().label(rect, label_text(deltaTime), style);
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

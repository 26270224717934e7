#include "platform/car_physics/pedal_button.h"

#include "platform/car_physics/mobile_controls.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_service.h"

namespace pitlane {

void PedalButton::on_frame() {
    if (!controls) return;
    // Nothing touches the screen and the pedal is up: nothing to work out.
    if (!was_held_ && !input().mouse_button(0) && input().touch_count() == 0) return;
    auto* rect = object().get<RectTransform>();
    if (!rect) return;
    const UiService& ui = engine().service<UiService>();
    const Rect r = rect->canvas_rect();
    auto inside = [&](Vec2 screen) {
        const Vec2 p = ui.screen_to_canvas(screen);
        return p.x >= r.x && p.x <= r.x_max() && p.y >= r.y && p.y <= r.y_max();
    };
    bool held = input().mouse_button(0) && inside(input().mouse_position());
    for (const Touch& touch : input().touches()) {
        if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled &&
            inside(touch.position)) {
            held = true;
        }
    }
    // Only changes are passed on, so that a game controller holding the same pedal is not
    // released by an untouched button.
    if (held == was_held_) return;
    was_held_ = held;
    switch (pedal) {
        case Pedal::Throttle:
            controls->set_throttle(held);
            break;
        case Pedal::Brake:
            controls->set_brake(held);
            break;
        case Pedal::Left:
            controls->set_left(held);
            break;
        case Pedal::Right:
            controls->set_right(held);
            break;
    }
}

}  // namespace pitlane

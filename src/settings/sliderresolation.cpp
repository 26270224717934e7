#include "settings/sliderresolation.h"

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/display.h"

namespace pitlane::settings {

void ResolutionPicker::on_first_frame() {
    if (!holder || !holder->resolutionSlider) return;
    Display& display = engine().service<Display>();
    // The label reads the window's own size, not the offered size nearest to it.
    display.include(display.current());
    Slider* slider = holder->resolutionSlider.get();
    const int last = static_cast<int>(display.sizes.size()) - 1;
    slider->set_whole_numbers(true);
    slider->set_min_value(0);
    slider->set_max_value(static_cast<float>(std::max(last, 0)));
    slider->set_value_without_notify(static_cast<float>(std::max(display.current_index(), 0)));
    show(display.current_index());
    const Ref<ResolutionPicker> self(this);
    slider->on_value_changed.add_listener([self](float v) {
        if (self) self->Pick(static_cast<int>(std::lround(v)));
    });
}

bool ResolutionPicker::pointer_held() {
    return input().mouse_button(0) || !input().touches().empty();
}

void ResolutionPicker::on_frame() {
    if (pending_ < 0 || pointer_held()) return;
    const int index = pending_;
    pending_ = -1;
    Pick(index);
}

void ResolutionPicker::Pick(int index) {
    Display& display = engine().service<Display>();
    if (index < 0 || index >= static_cast<int>(display.sizes.size())) return;
    if (pointer_held()) {
        // Mid-drag the window would change size under the pointer, and the slider with it:
        // the label follows the drag, the window takes the size once the slider is let go.
        pending_ = index;
        show(index);
        return;
    }
    // A window takes its new size on the next poll, so the label shows what was picked.
    show(display.apply(display.sizes[static_cast<size_t>(index)]) ? index
                                                                  : display.current_index());
}

void ResolutionPicker::show(int index) {
    if (!holder || !holder->resolutionText) return;
    const Display& display = engine().service<Display>();
    if (index < 0 || index >= static_cast<int>(display.sizes.size())) return;
    holder->resolutionText->text = to_string(display.sizes[static_cast<size_t>(index)]);
}

}  // namespace pitlane::settings

#include "scenes/kit/time_of_day_panel.h"

#include <cctype>
#include <cmath>
#include <string>

#include "platform/engine/core/engine.h"
#include "scenes/content/ui_colors.h"
#include "world/day_and_night_control.h"

namespace pitlane::scenes::kit {
using pitlane::world::DayAndNightControl;

namespace {

// Keeps the panel on the clock: the text each frame, the slider where the clock stands.
struct TimeOfDayReadout : Component {
    static constexpr float kStep = 0.002f;  // about three minutes of the day
    Ref<DayAndNightControl> control;
    Ref<Text> text;
    Ref<Slider> slider;
    std::string type_name() const override { return "TimeOfDayReadout"; }
    int shown_day_ = -1;
    std::string shown_period_;
    void on_frame() override {
        DayAndNightControl* c = control.get();
        if (!c) return;
        std::string period = c->TimeOfDay();
        for (char& ch : period)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // Written again only when the day or its period changes: the line is longer than a
        // string holds without the heap, and a flight must not allocate every frame.
        Text* t = text.get();
        if (t && (c->currentDay != shown_day_ || period != shown_period_ || t->text.empty())) {
            shown_day_ = c->currentDay;
            shown_period_ = period;
            t->text = "DAY " + std::to_string(c->currentDay + 1) + "   " + period;
        }
        // Kept where the player let it go until the clock has moved on a visible step.
        if (Slider* s = slider.get(); s && std::abs(s->value() - c->currentTime) > kStep) {
            s->set_value_without_notify(c->currentTime);
        }
    }
};

}  // namespace

SceneObject* time_of_day_panel(Engine& e, SceneObject* canvas, world::DayAndNightControl* control,
                               const TimeOfDayPanelDef& def) {
    Image* back =
        panel(e, canvas, {.name = "TimeOfDayPanel", .place = def.place, .color = colors::kShade});
    SceneObject* root = &back->object();
    const Vec2 size = def.place.size;
    Text* text = label(e, root,
                       {.name = "TimeOfDayText",
                        .place = {.anchor = Top, .pos = {0, -32}, .size = {size.x - 40, 50}},
                        .font_size = 32,
                        .style = FontStyle::Bold});
    Slider* slider =
        kit::slider(e, root,
                    {.name = "TimeOfDaySlider",
                     .place = {.anchor = Bottom, .pos = {0, 32}, .size = {size.x - 60, 26}},
                     .fill_color = colors::kFuelGauge,
                     .value = control ? control->currentTime : 0,
                     .interactable = true});
    const Ref<DayAndNightControl> clock(control);
    slider->on_value_changed.add_listener([clock](float v) {
        if (DayAndNightControl* c = clock.get()) c->currentTime = v;
    });
    root->add_configured<TimeOfDayReadout>([&](TimeOfDayReadout& r) {
        r.control = control;
        r.text = text;
        r.slider = slider;
    });
    return root;
}

}  // namespace pitlane::scenes::kit

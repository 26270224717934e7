#include <array>
#include <string>

#include "platform/engine/core/engine.h"
#include "scenes/content/ui_colors.h"
#include "scenes/race/hud.h"

namespace pitlane::scenes::race {

namespace {

struct CountSign {
    const char* text;
    Color color;
    float width;  // wide enough for the sign's text on one line
};

// In the race controller's order: the last sign it shows comes first.
const std::array<CountSign, 4> kSigns{{
    {.text = "GO!", .color = colors::kCountGo, .width = 420},
    {.text = "1", .color = colors::kCountStep, .width = 240},
    {.text = "2", .color = colors::kCountStep, .width = 240},
    {.text = "3", .color = colors::kCountStep, .width = 240},
}};

SceneObject* count_sign(Engine& e, SceneObject* canvas, size_t index) {
    // Under the clock and over the car, so the car stays in view.
    const Vec2 size{kSigns[index].width, 240};
    Image* sign = kit::panel(e, canvas,
                             {.name = "Count" + std::to_string(index),
                              .place = {.anchor = kit::Top, .pos = {0, -420}, .size = size},
                              .color = kSigns[index].color});
    kit::label(e, &sign->object(),
               {.name = "Text",
                .text = kSigns[index].text,
                .place = {.size = size},
                .font_size = 150,
                .style = FontStyle::Bold});
    return &sign->object();
}

}  // namespace

void build_countdown_panel(Engine& e, SceneObject* canvas, SharedHud& hud) {
    for (size_t i = 0; i < kSigns.size(); ++i) hud.countdown[i] = count_sign(e, canvas, i);
}

}  // namespace pitlane::scenes::race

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
};

// In the race controller's order: the last sign it shows comes first.
const std::array<CountSign, 4> kSigns{{
    {.text = "GO!", .color = colors::kCountGo},
    {.text = "1", .color = colors::kCountStep},
    {.text = "2", .color = colors::kCountStep},
    {.text = "3", .color = colors::kCountStep},
}};

SceneObject* count_sign(Engine& e, SceneObject* canvas, size_t index) {
    // High on the screen, between the clock and the car, so the car stays in view.
    const Vec2 size{240, 240};
    Image* sign = kit::panel(e, canvas,
                             {.name = "Count" + std::to_string(index),
                              .place = {.anchor = kit::Top, .pos = {0, -330}, .size = size},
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

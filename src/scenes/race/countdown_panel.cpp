#include <algorithm>
#include <array>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"
#include "scenes/content/ui_colors.h"
#include "scenes/race/hud.h"
#include "settings/game_language.h"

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

size_t code_points(const std::string& s) {
    size_t n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

SceneObject* count_sign(Engine& e, SceneObject* canvas, size_t index) {
    // Under the clock and over the car, so the car stays in view. A longer word in the chosen
    // language ("BAŞLA!") widens its sign: bold capitals at 150 take about 110 units each.
    const std::string shown = pitlane::settings::GameLanguage::shown_text(
        pitlane::settings::GameLanguage::language_now(e.prefs()), kSigns[index].text);
    const float wide = static_cast<float>(code_points(shown)) * 110 + 80;
    const Vec2 size{std::max(kSigns[index].width, wide), 240};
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

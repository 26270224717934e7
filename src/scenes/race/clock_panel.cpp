#include "platform/engine/core/engine.h"
#include "scenes/content/ui_colors.h"
#include "scenes/race/hud.h"

namespace pitlane::scenes::race {

void build_clock_panel(Engine& e, SceneObject* canvas, SharedHud& hud) {
    // Top middle, under the top row that the advert banner reaches into on narrow screens.
    const Vec2 size{300, 110};
    Image* back = kit::panel(e, canvas,
                             {.name = "TimeDownMenu",
                              .place = {.anchor = kit::Top, .pos = {0, -165}, .size = size},
                              .color = colors::kShade});
    hud.clock_panel = &back->object();
    hud.clock = kit::label(
        e, &back->object(),
        {.name = "Clock", .place = {.size = size}, .font_size = 72, .style = FontStyle::Bold});
}

}  // namespace pitlane::scenes::race

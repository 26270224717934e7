#include "platform/engine/core/engine.h"
#include "scenes/content/ui_colors.h"
#include "scenes/race/hud.h"

namespace pitlane::scenes::race {

void build_notices(Engine& e, SceneObject* canvas, SharedHud& hud) {
    // Above the car, under the clock: the player sees it without looking away from the road.
    Text* notice = kit::label(e, canvas,
                              {.name = "PutBackNotice",
                               .text = "Back on the road",
                               .place = {.anchor = kit::Top, .pos = {0, -275}, .size = {700, 80}},
                               .font_size = 52,
                               .style = FontStyle::Bold});
    notice->object().set_active(false);
    hud.put_back_notice = notice;
}

}  // namespace pitlane::scenes::race

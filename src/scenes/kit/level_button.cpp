#include "scenes/kit/level_button.h"

#include "platform/engine/core/engine.h"

namespace pitlane::scenes::kit {

LevelButton level_button(Engine& e, SceneObject* parent, const LevelButtonDef& def) {
    Button* b = button(
        e, parent, {.name = def.name, .text = def.text, .place = def.place, .color = def.color});
    const Place cover{.size = def.place.size};
    Image* lock = panel(e, &b->object(), {.name = "Lock", .place = cover, .color = def.lock_color});
    label(e, &lock->object(),
          {.name = "Text", .text = def.lock_text, .place = cover, .font_size = 40});
    return {.button = b, .lock = &lock->object()};
}

}  // namespace pitlane::scenes::kit

#include "scenes/kit/loading_screen.h"

#include "platform/engine/core/engine.h"

namespace pitlane::scenes::kit {

LoadingScreen loading_screen(Engine& e, SceneObject* canvas, const LoadingScreenDef& def) {
    Image* back =
        panel(e, canvas, {.name = def.name, .place = {.size = {1920, 1080}}, .color = def.color});
    label(e, &back->object(),
          {.name = "Text",
           .text = def.text,
           .place = {.size = {800, 120}},
           .font_size = def.font_size});
    LoadingScreen screen{.root = &back->object()};
    if (def.bar) screen.bar = slider(e, screen.root, *def.bar);
    screen.root->set_active(false);
    return screen;
}

}  // namespace pitlane::scenes::kit

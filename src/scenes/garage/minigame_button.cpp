/*
 * Puts one button on the given canvas that raises the loading cover and then starts loading the
 * menu scene in the background.
 */
#include "platform/engine/core/engine.h"
#include "scenes/garage/garage_parts.h"
#include "scenes/kit/widgets.h"
#include "state/names.h"

namespace pitlane::scenes::garage {

void build_minigame_button(Engine& e, SceneObject* canvas, SceneObject* loading) {
    Button* b =
        kit::button(e, canvas,
                    {.name = "MiniGameButton",
                     .text = "MINI-GAME",
                     .place = {.anchor = kit::TopLeft, .pos = {180, -165}, .size = {300, 80}},
                     .color = {0.75f, 0.15f, 0.45f, 0.95f},
                     .font_size = 36});
    const Ref<SceneObject> cover(loading);
    Engine* engine = &e;
    // By its build position, as the garage loads its other scenes.
    b->on_click.add_listener([engine, cover] {
        // Raised before the load starts, so the cover is up while the scene loads. If the cover is
        // gone, the load still goes ahead.
        if (cover) cover->set_active(true);
        engine->load_scene_async(engine->build_index(names::kMenuScene));
    });
}

}  // namespace pitlane::scenes::garage

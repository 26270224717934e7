/*
 * Builds a hidden panel with a caption, an optional logo, a tip and an optional progress bar, and
 * returns the root and the bar for the caller to drive. The parts are children of the panel, so
 * activating the root shows them together.
 */
#include "scenes/kit/loading_screen.h"

#include "platform/engine/core/engine.h"
#include "scenes/content/loading_tips.h"
#include "scenes/kit/logo.h"

namespace pitlane::scenes::kit {

LoadingScreen loading_screen(Engine& e, SceneObject* canvas, const LoadingScreenDef& def) {
    Image* back =
        panel(e, canvas, {.name = def.name, .place = {.size = {1920, 1080}}, .color = def.color});
    label(e, &back->object(),
          {.name = "Text",
           .text = def.text,
           .place = {.size = {800, 120}},
           .font_size = def.font_size});
    if (def.logo) logo(e, &back->object(), {.place = {.pos = {0, 260}, .size = {900, 260}}});
    std::string tip = def.tip;
    if (tip.empty() && !loading_tips().empty()) {
        const auto& tips = loading_tips();
        // In turn rather than drawn: the engine's generator belongs to the game's seeded runs.
        static size_t next = 0;
        // The counter is shared by all calls and wraps by the remainder: with three tips the picks
        // are 0, 1, 2, 0. The emptiness test above keeps the divisor from being 0.
        tip = std::string(tips[next++ % tips.size()]);
    }
    label(e, &back->object(),
          {.name = "Tip",
           .text = tip,
           .place = {.anchor = Bottom, .pos = {0, 90}, .size = {1500, 80}},
           .font_size = 36,
           .color = {0.85f, 0.87f, 0.9f, 1}});
    LoadingScreen screen{.root = &back->object()};
    if (def.bar) screen.bar = slider(e, screen.root, *def.bar);
    screen.root->set_active(false);
    return screen;
}

}  // namespace pitlane::scenes::kit

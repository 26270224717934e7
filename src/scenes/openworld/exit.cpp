// The ways out of the map: the pause menu of the level scenes (its button at the top left,
// Escape or the controller's back buttons) with MAIN MENU, and the GARAGE button straight back.
#include "platform/engine/core/engine.h"
#include "scenes/kit/pause_menu.h"
#include "scenes/kit/widgets.h"
#include "scenes/openworld/openworld_parts.h"
#include "state/names.h"

namespace pitlane::scenes::openworld {

void build_exit(Engine& e, const Hud& hud) {
    const kit::PauseMenu pause = kit::pause_menu(e, {.title = "OPEN MAP"});
    // No level manager here to hide it at start.
    pause.panel->set_active(false);
    Button* back =
        kit::button(e, hud.canvas,
                    {.name = "GarageButton",
                     .text = "GARAGE",
                     // under the corner banner
                     .place = {.anchor = kit::TopRight, .pos = {-150, -175}, .size = {240, 90}},
                     .font_size = 34});
    back->on_click.add_listener([&e] {
        e.set_time_scale(1);
        e.load_scene(names::kGarageScene);
    });
}

}  // namespace pitlane::scenes::openworld

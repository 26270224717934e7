// The way out of the map: Escape (or the on-screen button) goes back to the garage. This is
// the one place to change when the level scenes' pause menu comes to this map: point
// `leave` at opening it instead.
#include "platform/engine/core/engine.h"
#include "scenes/kit/widgets.h"
#include "scenes/openworld/openworld_parts.h"
#include "state/names.h"
#include "vehicles/escape_key.h"

namespace pitlane::scenes::openworld {
using pitlane::vehicles::EscapeKey;

void build_exit(Engine& e, const Hud& hud) {
    const auto leave = [&e] {
        e.set_time_scale(1);
        e.load_scene(names::kGarageScene);
    };
    e.create_object("OpenWorldExit")->add_configured<EscapeKey>([&](EscapeKey& k) {
        k.on_escape = leave;
    });
    Button* back = kit::button(e, hud.canvas, {.name = "GarageButton", .text = "GARAGE",
                                               .place = {.anchor = kit::TopRight,
                                                         .pos = {-150, -70}, .size = {240, 90}},
                                               .font_size = 34});
    back->on_click.add_listener(leave);
}

}  // namespace pitlane::scenes::openworld

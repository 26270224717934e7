#include "platform/engine/core/engine.h"
#include "scenes/content/ui_colors.h"
#include "scenes/race/hud.h"
#include "state/names.h"

namespace pitlane::scenes::race {

namespace {

// The computer cars' positions are kept as texts the checkpoints write but nobody reads on
// screen: tiny, clear, tucked beside the player's.
Text* hidden_position(Engine& e, SceneObject* canvas, std::string_view name) {
    return kit::label(e, canvas,
                      {.name = std::string(name),
                       .place = {.anchor = kit::TopRight, .pos = {-470, -170}, .size = {10, 10}},
                       .font_size = 1,
                       .color = colors::kHidden});
}

}  // namespace

void build_position_panel(Engine& e, SceneObject* canvas, SharedHud& hud) {
    // Under the advert banner in the top right corner.
    const kit::Place corner{.anchor = kit::TopRight, .pos = {-170, -170}, .size = {300, 110}};
    kit::panel(e, canvas, {.name = "PositionBack", .place = corner, .color = colors::kShade});
    // The finish judges the place by reading the position text back, as the checkpoints wrote
    // it ("3/1st"): that text stays as written, unseen, and the player reads it in the chosen
    // language on the label over it.
    hud.player_position = hidden_position(e, canvas, names::kPlayerPosition);
    Text* shown = kit::label(e, canvas,
                             {.name = "PlayerPositionShown",
                              .place = corner,
                              .font_size = 64,
                              .style = FontStyle::Bold});
    kit::in_language(shown->object(), hud.player_position.get());
    hud.player_rank =
        kit::label(e, canvas,
                   {.name = "CarplayerText",
                    .place = {.anchor = kit::TopRight, .pos = {-170, -255}, .size = {300, 50}},
                    .font_size = 36});
    hud.ai1_position = hidden_position(e, canvas, "ComputerCar1Position");
    hud.ai2_position = hidden_position(e, canvas, "ComputerCar2Position");
}

}  // namespace pitlane::scenes::race

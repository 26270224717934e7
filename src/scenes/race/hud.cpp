/*
 * Assembles the HUD under one canvas: the panel builders share one `hud` struct by reference,
 * which then goes back to the caller for wiring up the levels. The driving controls are made
 * first, since later steps look inside them and attach to them.
 */
#include "scenes/race/hud.h"

#include "platform/engine/core/engine.h"
#include "race/race_hud.h"

namespace pitlane::scenes::race {
using pitlane::race::LevelSaveSystem;
using pitlane::race::RaceHud;

namespace {

Text* build_level_name(Engine& e, SceneObject* canvas) {
    Text* name =
        kit::label(e, canvas,
                   {.name = "LevelNameGamePlay",
                    // Right of the pause button's column.
                    .place = {.anchor = kit::TopLeft, .pos = {350, -60}, .size = {380, 80}}});
    kit::in_language(name->object());
    return name;
}

}  // namespace

SharedHud build_hud(Engine& e, LevelSaveSystem* exits) {
    SharedHud hud;
    SceneObject* canvas = kit::canvas(e, {.name = "HUD", .sort_order = 1});
    // The on-screen driving controls carry the race HUD texts.
    SceneObject* controls = build_driving_controls(e, canvas);
    hud.controls = controls;
    build_position_panel(e, canvas, hud);
    Text* level_name = build_level_name(e, canvas);
    build_clock_panel(e, canvas, hud);
    build_countdown_panel(e, canvas, hud);
    build_notices(e, canvas, hud);
    // Finds the pedals by name under `controls`, so the pedal set must exist by now.
    build_gauges(e, canvas, controls);
    const ResultMenus menus = build_result_menus(e, canvas, exits);
    hud.win_menu = menus.win.root;
    hud.lose_menu = menus.lose.root;
    // Added last: it needs the level name and the menus' result lines.
    controls->add_configured<RaceHud>([&](RaceHud& h) {
        h.LevelNameGamePlay = level_name;
        hand_result_lines(menus, h);
    });
    return hud;
}

}  // namespace pitlane::scenes::race

/*
 * Builds the full-screen game-over panel on a canvas of its own, with its buttons driven by a
 * table. A click goes from the button through its listener to a member function of the pause
 * menu's OpenWorldManager, while the score text is handed to a RaceHud added to the driving
 * controls. Both parts.pause and parts.controls must therefore be filled before this runs.
 */
#include <array>

#include "platform/engine/core/engine.h"
#include "race/open_world_manager.h"
#include "race/race_hud.h"
#include "scenes/content/ui_colors.h"
#include "scenes/freedrive/freedrive_parts.h"
#include "scenes/kit/widgets.h"
#include "state/names.h"

namespace pitlane::scenes::freedrive {
using pitlane::race::OpenWorldManager;
using pitlane::race::RaceHud;

namespace {

constexpr int kGameOverOrder = 6;  // over the pause button: a game over is not paused

struct PanelButton {
    const char* name;
    const char* text;
    Vec2 pos;
    Color color;
    // Names only the operation; the listener supplies the object to call it on at the click.
    void (OpenWorldManager::*op)();
};

// Retry and Exit sit 600 apart and are made 520 wide below, which leaves 80 between them; the
// refill is 150 higher at a height of 120, which leaves 30.
const std::array<PanelButton, 3> kButtons{{
    {"Refill", "FILL TANK (AD)", {0, -120}, colors::kRewardButton, &OpenWorldManager::FuelFull},
    {"GameOverRetry", "RETRY", {-300, -270}, colors::kForwardButton, &OpenWorldManager::Retry},
    {"GameOverExit", "GARAGE", {300, -270}, colors::kBackButton, &OpenWorldManager::Exit},
}};

}  // namespace

void build_game_over_panel(Engine& e, FreeDriveParts& parts) {
    SceneObject* canvas = kit::canvas(e, {.name = "GameOverUI", .sort_order = kGameOverOrder});
    // A backdrop over the whole screen, so nothing under it takes a touch.
    Image* back = kit::panel(
        e, canvas,
        {.name = "GameOverMenu", .place = {.size = {4000, 4000}}, .color = colors::kLoseTint});
    // The texts and buttons hang under the backdrop and the tag goes on it, so one tagged object
    // stands for the whole panel.
    SceneObject* root = &back->object();
    root->set_tag(std::string(names::kGameOverPanelTag));  // shown until GameManager hides it
    kit::label(e, root,
               {.name = "Title",
                .text = "GAME OVER",
                .place = {.pos = {0, 300}, .size = {1200, 140}},
                .font_size = 110,
                .style = FontStyle::Bold});
    kit::label(e, root,
               {.name = "Reason",
                .text = "Out of fuel, or into the lake.",
                .place = {.pos = {0, 170}, .size = {1200, 80}}});
    Text* score = kit::label(e, root,
                             {.name = "Level_GameOverScore",
                              .place = {.pos = {0, 40}, .size = {900, 100}},
                              .font_size = 72});
    // Copied by value into each listener, because `parts` is a local of build_freedrive and is
    // gone by the first click.
    const Ref<OpenWorldManager> to(parts.pause);
    for (const PanelButton& b : kButtons) {
        Button* button = kit::button(e, root,
                                     {.name = b.name,
                                      .text = b.text,
                                      .place = {.pos = b.pos, .size = {520, 120}},
                                      .color = b.color});
        button->on_click.add_listener([to, op = b.op] { (to.get()->*op)(); });
    }
    parts.controls->add_configured<RaceHud>([&](RaceHud& h) { h.Level_GameOverScore = score; });
}

}  // namespace pitlane::scenes::freedrive

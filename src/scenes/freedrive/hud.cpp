/*
 * Sets up the driving display: one canvas with the controls, the level's name and a fuel gauge.
 * build_hud stores the canvas and the controls in FreeDriveParts, where the day-night step and the
 * game-over panel pick them up later. The gauge is a slider and a text on a shaded panel, and the
 * FuelGauge component on that panel is given both.
 */
#include "scenes/race/hud.h"
#include "platform/engine/core/engine.h"
#include "race/fuel_gauge.h"
#include "scenes/content/ui_colors.h"
#include "scenes/freedrive/freedrive_parts.h"
#include "scenes/kit/widgets.h"

namespace pitlane::scenes::freedrive {
using pitlane::race::FuelGauge;

namespace {

void build_fuel_gauge(Engine& e, SceneObject* canvas) {
    // Top middle, under the top row that the advert banner reaches into on narrow screens (as
    // the race's clock).
    Image* back = kit::panel(e, canvas,
                             {.name = "FuelGauge",
                              .place = {.anchor = kit::Top, .pos = {0, -165}, .size = {620, 110}},
                              .color = colors::kShade});
    // The bar's and the text's positions are 46 apart and their half heights add up to 17 + 25 =
    // 42, so 4 remain between them.
    Slider* bar = kit::slider(e, &back->object(),
                              {.name = "FuelBar",
                               .place = {.pos = {0, -22}, .size = {560, 34}},
                               .fill_color = colors::kFuelGauge,
                               .value = 1});
    Text* litres = kit::label(e, &back->object(),
                              {.name = "FuelText",
                               .text = "FUEL",
                               .place = {.pos = {0, 24}, .size = {560, 50}},
                               .font_size = 38,
                               .style = FontStyle::Bold});
    back->object().add_configured<FuelGauge>([&](FuelGauge& g) {
        g.bar = bar;
        g.litres = litres;
    });
}

}  // namespace

void build_hud(Engine& e, FreeDriveParts& parts) {
    // Order 1 keeps this canvas below the game-over one, which uses 6.
    parts.hud = kit::canvas(e, {.name = "HUD", .sort_order = 1});
    parts.controls = race::build_driving_controls(e, parts.hud);
    kit::label(e, parts.hud,
               {.name = "LevelNameGamePlay",
                .text = "FREE DRIVE",
                .place = {.anchor = kit::TopLeft, .pos = {200, -60}, .size = {380, 80}}});
    build_fuel_gauge(e, parts.hud);
}

}  // namespace pitlane::scenes::freedrive

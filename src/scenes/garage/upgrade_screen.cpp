/*
 * Builds the garage's upgrade panel and joins it to the component that runs the upgrades. Each of
 * the three rows yields its level text, price text and button; the texts and the shop's price
 * lists go into one UpgradeSystem on the screen's root, and the buttons call back into it. The
 * widgets come first because the component's fields and the click listeners refer to them. Opening
 * the screen then moves the camera and calls OpenUpgrade.
 */
#include "garage/garage_screens.h"
#include "garage/main_menu.h"
#include "garage/smooth_orbit_cam.h"
#include "garage/upgrade_system.h"
#include "platform/engine/core/engine.h"
#include "scenes/content/garage_shop.h"
#include "scenes/content/ui_colors.h"
#include "scenes/garage/garage_parts.h"

namespace pitlane::scenes::garage {
using pitlane::garage::SmoothOrbitCam;
using pitlane::garage::UpgradeSystem;

namespace {

struct TrackRow {
    Text* level = nullptr;
    Text* price = nullptr;
    Button* buy = nullptr;
};

// One track: its name, its level "2 /4", the next level's price and the UPGRADE button.
TrackRow track_row(Garage& g, SceneObject* panel, const char* word, const char* caption, float y) {
    // Prefixes the name of each widget in the row, so "Engine" gives EngineLabel, EngineLevel,
    // EnginePrice and EngineUpgrade.
    const std::string w = word;
    kit::label(g.e, panel,
               {.name = w + "Label",
                .text = "<b>" + std::string(caption) + "</b>",
                .place = {.anchor = kit::Top, .pos = {-140, y}, .size = {240, 70}},
                .font_size = 44,
                .align = TextAnchor::MiddleLeft});
    TrackRow r;
    r.level = kit::label(g.e, panel,
                         {.name = w + "Level",
                          .place = {.anchor = kit::Top, .pos = {80, y}, .size = {180, 70}},
                          .font_size = 44});
    // Price and button sit 70 below the caption's line: the row at y = -470 has them at -540,
    // within the panel's height of 620.
    r.price = kit::label(g.e, panel,
                         {.name = w + "Price",
                          .place = {.anchor = kit::Top, .pos = {-130, y - 70}, .size = {260, 60}},
                          .font_size = 36,
                          .align = TextAnchor::MiddleLeft});
    r.buy = kit::button(g.e, panel,
                        {.name = w + "Upgrade",
                         .text = "UPGRADE",
                         .place = {.anchor = kit::Top, .pos = {140, y - 70}, .size = {260, 80}},
                         .color = colors::kForwardButton,
                         .font_size = 32});
    return r;
}

}  // namespace

void build_upgrade_screen(Garage& g) {
    SceneObject* root = screen(g, kUpgradeScreen, "UPGRADES");
    Image* panel =
        kit::panel(g.e, root,
                   {.name = "UpgradePanel",
                    .place = {.anchor = kit::Left, .pos = {340, -20}, .size = {560, 620}},
                    .color = {0.08f, 0.09f, 0.12f, 0.85f}});
    SceneObject* p = &panel->object();
    // The engine's track is the table's "Torque", the word it has for what the engine gives.
    const TrackRow engine = track_row(g, p, "Engine", "Torque", -70);
    const TrackRow speed = track_row(g, p, "Speed", "Speed", -270);
    const TrackRow brake = track_row(g, p, "Brake", "Brake", -470);
    auto* upgrades = root->add_configured<UpgradeSystem>([&](UpgradeSystem& u) {
        u.EngineTXT = engine.level;
        u.SpeedTXT = speed.level;
        u.BrakeTXT = brake.level;
        u.enginePrice = shop::engine_prices();
        u.speedPrice = shop::speed_prices();
        u.brakePrice = shop::brake_prices();
        u.enginePriceText = engine.price;
        u.speedPriceText = speed.price;
        u.brakePriceText = brake.price;
        // Without a menu, particleEffect keeps its default. The effect is read once, so g.menu
        // must be set before this function runs.
        if (g.menu) u.particleEffect = g.menu->particlebuyEffect;
    });
    // The listeners outlive this call, so they hold a Ref by value and test it on each click.
    const Ref<UpgradeSystem> u(upgrades);
    engine.buy->on_click.add_listener([u] {
        if (u) u->EngineUpgrade();
    });
    speed.buy->on_click.add_listener([u] {
        if (u) u->SpeedUpgrade();
    });
    brake.buy->on_click.add_listener([u] {
        if (u) u->BrakeUpgrade();
    });
    // The car comes to the middle, clear of the panel on a narrow window.
    const Ref<SmoothOrbitCam> cam(g.camera);
    // The handler goes to the entry named kUpgradeScreen and replaces one it already had. That
    // entry must be in the list by now, otherwise opening the screen runs none of this.
    for (auto& s : g.screens->screens) {
        if (s.name != kUpgradeScreen) continue;
        s.on_open = [u, cam] {
            if (cam) cam->selectCustomizeFocus();
            if (u) u->OpenUpgrade();
        };
    }
}

}  // namespace pitlane::scenes::garage

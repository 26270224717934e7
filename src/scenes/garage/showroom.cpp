/*
 * Builds the showroom: the stat bars, the car's name and price, the buttons along the edges and
 * the column leading to the modification screens. The widgets are made first, then their pointers
 * are set on a MainMenu component, and last the main buttons get their listeners. Presses that
 * concern the car go to MainMenu, and presses that change screen go to GarageScreens. The
 * listeners hold Refs and test them first, so a press does nothing once its target is gone. This
 * screen must be the first one registered, and the T_Money object must already exist.
 */
#include "garage/garage_screens.h"
#include "garage/main_menu.h"
#include "garage/smooth_orbit_cam.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/render.h"
#include "scenes/content/ui_colors.h"
#include "scenes/garage/garage_parts.h"

namespace pitlane::scenes::garage {
using pitlane::garage::GarageScreens;
using pitlane::garage::MainMenu;
using pitlane::garage::SmoothOrbitCam;

namespace {

constexpr Color kStatFill{0.95f, 0.55f, 0.1f, 1};
constexpr Color kModButton{0.18f, 0.22f, 0.32f, 0.95f};

struct StatDef {
    const char* name;
    const char* label;
    float y;
};

// The three display sliders in the left column under SETTINGS, each bar under its name and
// clear of the car on the stand: what the car is like, at a glance.
constexpr StatDef kStats[] = {{"SpeedBar", "SPEED", 740},
                              {"AccelerationBar", "ACCELERATION", 640},
                              {"HandlingBar", "HANDLING", 540}};

// Returns the sliders in the order of kStats, which build_showroom relies on when it hands them
// out by index. The array takes its size from the table, so a new row gets its label and bar, but
// MainMenu is given only the first three.
std::array<Slider*, std::size(kStats)> build_stats(Garage& g, SceneObject* root) {
    std::array<Slider*, std::size(kStats)> out{};
    const auto& stats = kStats;
    for (size_t i = 0; i < out.size(); ++i) {
        kit::label(
            g.e, root,
            {.name = std::string(stats[i].name) + "Label",
             .text = stats[i].label,
             .place = {.anchor = kit::BottomLeft, .pos = {190, stats[i].y}, .size = {300, 50}},
             .font_size = 30,
             .align = TextAnchor::MiddleLeft});
        // The bar sits 38 units under its name: SPEED at 740 has its bar at 702, above the next
        // name at 640. The field interactable is left at its default here, where the settings and
        // tuning sliders set it to true.
        out[i] = kit::slider(
            g.e, root,
            {.name = stats[i].name,
             .place = {.anchor = kit::BottomLeft, .pos = {170, stats[i].y - 38}, .size = {260, 22}},
             .fill_color = kStatFill});
    }
    return out;
}

Button* bottom_button(Garage& g, SceneObject* parent, const kit::ButtonDef& def) {
    return kit::button(g.e, parent, def);
}

// The right-hand column, shown for an owned car: the ways into the other screens.
SceneObject* build_mod_panel(Garage& g, SceneObject* root) {
    SceneObject* panel =
        kit::element(g.e, root,
                     {.name = "ModCarPanel",
                      // Under the banner, the balance and the reward button, over FREE DRIVE, at
                      // every window shape.
                      .place = {.anchor = kit::TopRight, .pos = {-190, -546}, .size = {320, 492}}});
    // One row per way out: the button's name, its label and the screen it opens.
    struct Entry {
        const char* button;
        const char* text;
        const char* screen;
    };
    const Entry entries[] = {
        {"OpenUpgrades", "UPGRADE", kUpgradeScreen}, {"OpenTuning", "TUNING", kTuningScreen},
        {"OpenRims", "RIMS", kRimsScreen},           {"OpenNeon", "NEON", kNeonScreen},
        {"OpenSpoiler", "SPOILER", kSpoilerScreen},  {"OpenPaint", "PAINT", kPaintScreen}};
    const Ref<GarageScreens> to(g.screens);
    // Each row is 82 below the last, which gives -36, -118, -200, -282, -364 and -446. The panel
    // is 492 high, so a seventh row at -528 would fall below its edge.
    float top = -36.0f;
    for (const Entry& entry : entries) {
        Button* b = kit::button(g.e, panel,
                                {.name = entry.button,
                                 .text = entry.text,
                                 .place = {.anchor = kit::Top, .pos = {0, top}, .size = {300, 72}},
                                 .color = kModButton,
                                 .font_size = 36});
        top -= 82.0f;
        const std::string name = entry.screen;
        b->on_click.add_listener([to, name] {
            if (to) to->Open(name);
        });
    }
    return panel;
}

// The object gets no parent, so it is not tied to the showroom's root. MainMenu receives the
// returned pointer; with play_on_awake off, the effect waits to be started.
ParticleSystem* build_buy_effect(Garage& g) {
    SceneObject* fx = g.e.create_object("BuyEffect");
    fx->transform().set_position({0, 0.3f, 0});
    fx->transform().set_euler_angles({-90, 0, 0});
    // The effect loops, so it goes on until it is stopped. At 120 particles a second living 1.2
    // seconds each, the steady stream alone holds about 144 at once, with the burst particles on
    // top.
    return fx->add_configured<ParticleSystem>([](ParticleSystem& p) {
        p.play_on_awake = false;
        p.looping = true;
        p.duration = 1;
        p.start_lifetime = 1.2f;
        p.start_speed = 6;
        p.start_size = 0.15f;
        p.start_color = {1, 0.8f, 0.2f, 1};
        p.gravity_modifier = 0.6f;
        p.emission_rate = 120;
        p.burst_count = 60;
        p.shape_angle = 35;
        p.shape_radius = 2;
    });
}

}  // namespace

void build_showroom(Garage& g) {
    Engine& e = g.e;
    // The empty title makes screen() leave out the title label, and the name kShowroom makes it
    // leave out BACK. The call also registers the entry that the end of this function attaches its
    // hook to.
    SceneObject* root = screen(g, kShowroom, "");
    Text* nickname =
        kit::label(e, root,
                   {.name = "Username",
                    .place = {.anchor = kit::TopLeft, .pos = {250, -70}, .size = {440, 80}},
                    .font_size = 48,
                    .align = TextAnchor::MiddleLeft,
                    .style = FontStyle::Bold});
    Text* car_name =
        kit::label(e, root,
                   {.name = "VehicleName",
                    // Under the top row, which the banner shares at 4:3.
                    .place = {.anchor = kit::Top, .pos = {0, -160}, .size = {500, 100}},
                    .font_size = 80,
                    .style = FontStyle::Bold});
    const auto sliders = build_stats(g, root);
    Text* price = kit::label(e, root,
                             {.name = "CarPrice",
                              .place = {.anchor = kit::Bottom, .pos = {0, 200}, .size = {600, 80}},
                              .font_size = 56,
                              .style = FontStyle::Bold});
    Button* buy =
        bottom_button(g, root,
                      {.name = "BuyCar",
                       .text = "BUY",
                       .place = {.anchor = kit::Bottom, .pos = {0, 90}, .size = {380, 110}},
                       .color = colors::kForwardButton,
                       .font_size = 56});
    // Has the same place and size as BUY, so only one of the two should show at a time. This
    // function hides neither; both objects go to MainMenu below.
    Button* select =
        bottom_button(g, root,
                      {.name = "SelectCar",
                       .text = "SELECT",
                       .place = {.anchor = kit::Bottom, .pos = {0, 90}, .size = {380, 110}},
                       .color = {0.15f, 0.4f, 0.75f, 1},
                       .font_size = 56});
    Button* prev =
        bottom_button(g, root,
                      {.name = "PrevCar",
                       .text = "<",
                       .place = {.anchor = kit::Bottom, .pos = {-265, 90}, .size = {130, 110}},
                       .font_size = 64});
    Button* next =
        bottom_button(g, root,
                      {.name = "NextCar",
                       .text = ">",
                       .place = {.anchor = kit::Bottom, .pos = {265, 90}, .size = {130, 110}},
                       .font_size = 64});
    Button* race =
        bottom_button(g, root,
                      {.name = "Race",
                       .text = "RACE",
                       .place = {.anchor = kit::BottomRight, .pos = {-180, 90}, .size = {300, 110}},
                       .color = colors::kForwardButton,
                       .font_size = 56});
    Button* free_drive =
        bottom_button(g, root,
                      {.name = "FreeDrive",
                       .text = "FREE DRIVE",
                       .place = {.anchor = kit::BottomRight, .pos = {-180, 215}, .size = {300, 90}},
                       .font_size = 40});
    Button* reward =
        bottom_button(g, root,
                      {.name = "Reward5000",
                       .text = "+5,000 $",
                       .place = {.anchor = kit::TopRight, .pos = {-230, -245}, .size = {300, 80}},
                       .color = {0.55f, 0.4f, 0.05f, 1},
                       .font_size = 38});
    Button* quit =
        bottom_button(g, root,
                      {.name = "Quit",
                       .text = "QUIT",
                       .place = {.anchor = kit::BottomLeft, .pos = {130, 80}, .size = {200, 90}},
                       .color = colors::kBackButton,
                       .font_size = 40});
    SceneObject* mod_panel = build_mod_panel(g, root);

    // MainMenu is put on the T_Money object, not on the showroom's root. That object has to be
    // made earlier, as the result is used at once.
    SceneObject* money = e.find("T_Money");
    // The widgets must all exist by now, since their pointers are set inside this callback; only
    // the particle effect is made on the spot. The car stand and the nickname panel, input and
    // submit button are taken from g as they are at this moment, so they have to be set before
    // build_showroom runs.
    g.menu = money->add_configured<MainMenu>([&](MainMenu& m) {
        m.carSpawnLocation = g.car_stand;
        m.buyCarButton = &buy->object();
        m.selectCarButton = &select->object();
        m.carPrice = price;
        m.modCarPanel = mod_panel;
        m.vehicleNameText = car_name;
        m.nicknamePanel = g.nickname_panel;
        m.nicknameInput = g.nickname_input;
        m.submitButton = g.nickname_submit;
        m.usernametext = nickname;
        // The slots follow kStats: speed, acceleration, handling.
        m.scrollbar1 = sliders[0];
        m.scrollbar2 = sliders[1];
        m.scrollbar3 = sliders[2];
        m.particlebuyEffect = build_buy_effect(g);
    });
    const Ref<MainMenu> menu(g.menu);
    buy->on_click.add_listener([menu] {
        if (menu) menu->BuyCar();
    });
    select->on_click.add_listener([menu] {
        if (menu) menu->SelectCar();
    });
    prev->on_click.add_listener([menu] {
        if (menu) menu->NegativeCarIndex();
    });
    next->on_click.add_listener([menu] {
        if (menu) menu->PositiveCarIndex();
    });
    reward->on_click.add_listener([menu] {
        if (menu) menu->showRewarded5000();
    });
    quit->on_click.add_listener([menu] {
        if (menu) menu->QuitGame();
    });
    const Ref<GarageScreens> to(g.screens);
    race->on_click.add_listener([to] {
        if (to) to->Open(kLevelsScreen);
    });
    free_drive->on_click.add_listener([to] {
        if (to) to->Open(kMapScreen);
    });
    // Back on the showroom, the camera returns to the showroom framing.
    const Ref<SmoothOrbitCam> cam(g.camera);
    // The front entry is the showroom only while it is the first screen added, so build_showroom
    // must run before the builders of the other screens. The hook is the counterpart of
    // selectCustomizeFocus, which the tuning screen calls when it opens.
    g.screens->screens.front().on_open = [cam] {
        if (cam) cam->selectmenuFocus();
    };
}

}  // namespace pitlane::scenes::garage

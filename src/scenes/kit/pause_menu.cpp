/*
 * Builds a level's pause UI on a canvas of its own and connects it to an OpenWorldManager on that
 * canvas. The manager is created first, because the listener of each menu button keeps a Ref to
 * it; both panels are then built and handed over to it. A table pairs the pause panel's captions
 * with the manager's methods, so a click goes straight from button to manager. The volume slider
 * is the exception: it writes to the engine's AudioMixer.
 */
#include "scenes/kit/pause_menu.h"

#include <array>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "race/open_world_manager.h"
#include "scenes/content/ui_colors.h"
#include "state/names.h"

namespace pitlane::scenes::kit {
using pitlane::race::OpenWorldManager;

namespace {

// A pause-menu button: its name, caption, place in the panel, colour and operation.
struct MenuButton {
    const char* name;
    const char* text;
    Vec2 pos;
    Color color;
    // A pointer to a member function, so that a row of the table can carry its operation; bind()
    // supplies the manager to call it on.
    void (OpenWorldManager::*op)();
};

// Shared by the pause panel's buttons and the settings' BACK. The columns at -240 and 240 have
// centres 480 apart, so buttons 440 wide keep a gap of 40.
constexpr Vec2 kButtonSize{440, 110};

// The captions are the language table's words, so they show in Turkish too.
const std::array<MenuButton, 6> kPauseButtons{{
    {"Resume", "CONTINUE", {-240, 130}, colors::kForwardButton, &OpenWorldManager::Continue},
    {"Settings", "SETTINGS", {240, 130}, colors::kBackButton, &OpenWorldManager::settingButton},
    {"PauseRetry", "RETRY", {-240, -10}, colors::kBackButton, &OpenWorldManager::Retry},
    {"PauseExit", "MAIN MENU", {240, -10}, colors::kBackButton, &OpenWorldManager::Exit},
    {"FuelRefill",
     "FILL TANK (AD)",
     {-240, -190},
     colors::kRewardButton,
     &OpenWorldManager::FuelFull},
    {"NextLevelAd",
     "SKIP LEVEL (AD)",
     {240, -190},
     colors::kRewardButton,
     &OpenWorldManager::Racing},
}};

// Captures the Ref and the method pointer by value, since the listener runs after this call has
// returned. The manager must be alive when a click comes; it sits on the canvas that also holds
// the buttons.
void bind(Button* b, const Ref<OpenWorldManager>& to, void (OpenWorldManager::*op)()) {
    b->on_click.add_listener([to, op] { (to.get()->*op)(); });
}

SceneObject* build_pause_panel(Engine& e, SceneObject* canvas, const PauseMenuDef& def,
                               const Ref<OpenWorldManager>& to) {
    // Without the advert row the panel is that row shorter, its two rows lower under the title.
    const float drop = def.advert_buttons ? 0.0f : 85.0f;
    Image* panel = kit::panel(e, canvas,
                              {.name = "PauseMenu",
                               .place = {.size = {1060, def.advert_buttons ? 640.0f : 470.0f}},
                               .color = colors::kPauseTint});
    SceneObject* root = &panel->object();
    root->set_tag(std::string(names::kPausePanelTag));
    label(e, root,
          {.name = "Title",
           .text = def.title,
           .place = {.anchor = Top, .pos = {0, -70}, .size = {900, 100}},
           .font_size = 72,
           .style = FontStyle::Bold});
    for (const MenuButton& m : kPauseButtons) {
        const bool advert = m.op == &OpenWorldManager::FuelFull || m.op == &OpenWorldManager::Racing;
        if (advert && !def.advert_buttons) continue;
        bind(button(e, root,
                    {.name = m.name,
                     .text = m.text,
                     .place = {.pos = m.pos - Vec2{0, drop}, .size = kButtonSize},
                     .color = m.color,
                     .font_size = 40}),
             to, m.op);
    }
    return root;
}

SceneObject* build_settings_panel(Engine& e, SceneObject* canvas, const Ref<OpenWorldManager>& to) {
    Image* panel = kit::panel(
        e, canvas,
        {.name = "SettingsPanel", .place = {.size = {1060, 560}}, .color = colors::kPauseTint});
    SceneObject* root = &panel->object();
    label(e, root,
          {.name = "Title",
           .text = "SETTINGS",
           .place = {.anchor = Top, .pos = {0, -70}, .size = {900, 100}},
           .font_size = 72,
           .style = FontStyle::Bold});
    label(
        e, root,
        {.name = "VolumeLabel", .text = "Sound", .place = {.pos = {-330, 40}, .size = {240, 80}}});
    // The slider takes the mixer's volume once, when it is built. From then on this code passes
    // changes only from slider to mixer, so a volume set elsewhere is not carried back to it here.
    Slider* volume = slider(e, root,
                            {.name = "VolumeSlider",
                             .place = {.pos = {110, 40}, .size = {560, 50}},
                             .value = e.service<AudioMixer>().volume,
                             .interactable = true});
    // Copying a pointer lets the listener reach the engine later without copying the Engine
    // itself; the mixer is looked up anew on each change.
    Engine* engine = &e;
    volume->on_value_changed.add_listener(
        [engine](float v) { engine->service<AudioMixer>().volume = v; });
    bind(button(e, root,
                {.name = "SettingsBack",
                 .text = "BACK",
                 .place = {.pos = {0, -170}, .size = kButtonSize},
                 .color = colors::kBackButton}),
         to, &OpenWorldManager::settingBackButton);
    // Starts hidden, unlike the pause panel, which has to stay active for the lookup by its tag.
    root->set_active(false);
    return root;
}

}  // namespace

PauseMenu pause_menu(Engine& e, const PauseMenuDef& def) {
    PauseMenu menu;
    menu.canvas = canvas(e, {.name = "PauseUI", .sort_order = def.sort_order});
    // Added before the buttons, as their listeners need it. Its two panel fields are filled only
    // at the end of this function, so nothing it does on being added can count on them.
    menu.manager = menu.canvas->add<OpenWorldManager>();
    const Ref<OpenWorldManager> to(menu.manager);
    menu.pause_button = button(e, menu.canvas,
                               {.name = "PauseButton",
                                .text = "II",
                                .place = {.anchor = TopLeft, .pos = {80, -170}, .size = {120, 100}},
                                .color = colors::kPauseButton,
                                .font_size = 56});
    bind(menu.pause_button, to, &OpenWorldManager::paused);
    menu.panel = build_pause_panel(e, menu.canvas, def, to);
    menu.settings = build_settings_panel(e, menu.canvas, to);
    menu.manager->pausePanel = menu.panel;
    menu.manager->SettingPanel = menu.settings;
    return menu;
}

}  // namespace pitlane::scenes::kit

// The menu's mode choice: pick-up or progressive, then play (a hint when no mode was chosen).
#include "minigame/vx_menu_manager.h"
#include "minigame/vx_play_audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/canvas.h"
#include "scenes/kit/widgets.h"
#include "scenes/minigame/menu_parts.h"

namespace pitlane::scenes::minigame {
using pitlane::minigame::vx_MenuManager;
using pitlane::minigame::vx_PlayAudio;

// Builds the mode panel hidden and gives the manager three things to work with: GameModesButtons,
// NonSelectGMText and GameModeUI. The menu and clicks in parts must be set beforehand.
void build_menu_modes(Engine& e, MenuParts& parts) {
    Image* panel = kit::panel(e, parts.canvas,
                              {.name = "GameModeUI",
                               .place = {.size = {1920, 1080}},
                               .color = {0.03f, 0.01f, 0.1f, 0.92f}});
    SceneObject* p = &panel->object();
    // The dimmer covers the whole screen, at 21:9 too.
    p->get<RectTransform>()->stretch();
    kit::label(e, p,
               {.name = "Title",
                .text = "<b>CHOOSE A MODE</b>",
                .place = {.pos = {0, 330}, .size = {1400, 150}},
                .font_size = 100});
    const Ref<vx_MenuManager> menu(parts.menu);
    const Ref<vx_PlayAudio> clicks(parts.clicks);
    // One row per mode. The id is what SelectGameMode receives, and x places both the button and
    // the line of text under it, so the two stay in one column.
    struct Mode {
        const char* name;
        const char* caption;
        const char* about;
        int id;
        float x;
    };
    // With x at -380 and 380 and buttons 620 wide, the inner edges lie at -70 and 70, which leaves
    // a gap of 140.
    const Mode modes[] = {
        {"PickUpMode", "PICK UP", "score by grabbing the gold cubes", 1, -380},
        {"ProgressiveMode", "PROGRESSIVE", "score by surviving, six digits", 2, 380}};
    for (const Mode& m : modes) {
        Button* b = kit::button(e, p,
                                {.name = m.name,
                                 .text = m.caption,
                                 .place = {.pos = {m.x, 110}, .size = {620, 170}},
                                 .color = {0.1f, 0.55f, 0.75f, 1},
                                 .font_size = 70});
        kit::label(e, p,
                   {.name = std::string(m.name) + "About",
                    .text = m.about,
                    .place = {.pos = {m.x, -10}, .size = {640, 60}},
                    .font_size = 36});
        // The modes array and m end with this function, so the listener keeps its own copy of the
        // id and a Ref to the button.
        const Ref<Button> self(b);
        const int id = m.id;
        b->on_click.add_listener([menu, clicks, self, id] {
            if (clicks) clicks->Play(0);
            if (!menu) return;
            // The id goes in first, then the button that was pressed, so the manager learns both
            // the mode and which of GameModesButtons stands for it.
            menu->SelectGameMode(id);
            menu->SelectGameModeButton(self.get());
        });
        // The order follows the table: index 0 is the button of id 1, index 1 that of id 2. Index
        // and id differ by one.
        parts.menu->GameModesButtons.emplace_back(b);
    }
    kit::button(e, p,
                {.name = "PlayButton",
                 .text = "PLAY",
                 .place = {.pos = {0, -180}, .size = {520, 150}},
                 .color = {0.75f, 0.15f, 0.45f, 1},
                 .font_size = 80})
        ->on_click.add_listener([menu, clicks] {
            if (clicks) clicks->Play(0);
            // No check for a chosen mode is made here; the press is passed on and the decision is
            // left to LoadScene.
            if (menu) menu->LoadScene();
        });
    kit::button(
        e, p,
        {.name = "CloseButton", .text = "BACK", .place = {.pos = {0, -360}, .size = {320, 100}}})
        ->on_click.add_listener([menu] {
            // Closes through the manager, unlike the BACK button of the other pages, which hides
            // its page itself.
            if (menu) menu->CloseSelectGM();
        });
    Text* hint = kit::label(e, p,
                            {.name = "NonSelectGMText",
                             .text = "PICK A MODE FIRST",
                             .place = {.pos = {0, -60}, .size = {900, 70}},
                             .font_size = 48,
                             .color = {1, 0.4f, 0.4f, 1}});
    parts.menu->NonSelectGMText = hint;
    parts.menu->GameModeUI = p;
    // It has to start hidden: the tutorial takes an active GameModeUI as the sign that the player
    // has reached the modes, and would skip its first hint.
    p->set_active(false);
}

}  // namespace pitlane::scenes::minigame

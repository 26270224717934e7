// The menu's title and carousel: the present entry between two arrows, a select button, and the
// way back to the garage.
#include "minigame/vx_menu_manager.h"
#include "minigame/vx_play_audio.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "scenes/kit/widgets.h"
#include "scenes/minigame/menu_parts.h"
#include "state/names.h"

namespace pitlane::scenes::minigame {
using pitlane::minigame::vx_MenuManager;
using pitlane::minigame::vx_PlayAudio;

// Needs parts.menu, parts.clicks and parts.canvas set before it runs, because the listeners below
// copy the first two as Refs at once. It works for the manager as well as the screen: the entry
// label and its animator are handed over through MenuNameText and ButtonSelectAnim.
void build_menu_carousel(Engine& e, MenuParts& parts) {
    SceneObject* c = parts.canvas;
    // Below the < GARAGE button and the corner banner, on a 4:3 screen too.
    kit::label(e, c,
               {.name = "Title",
                .text = "<b>SIDE SWITCH</b>",
                .place = {.anchor = kit::Top, .pos = {0, -200}, .size = {1400, 190}},
                .font_size = 140,
                .color = {0.4f, 1, 1, 1}});
    kit::label(e, c,
               {.name = "Subtitle",
                .text = "a neon tunnel run from the pit lane",
                .place = {.anchor = kit::Top, .pos = {0, -315}, .size = {1200, 70}},
                .font_size = 44,
                .color = {1, 0.5f, 0.8f, 1}});
    // The arrows are 160 wide and centred at -520 and 520, so their inner edges lie at -440 and
    // 440. That leaves 880 between them, and 860 keeps 10 clear on either side.
    Text* name = kit::label(e, c,
                            {.name = "MenuName",
                             .text = "PLAY",
                             // As wide as the room between < and >.
                             .place = {.pos = {0, -20}, .size = {860, 160}},
                             .font_size = 110,
                             .style = FontStyle::Bold});
    auto* anim = name->object().add<Animator>();
    const Ref<Text> name_ref(name);
    anim->add_state({.name = "Idle", .length = 1, .loop = true});
    // The alpha is 1 at t = 0, 0 at t = 0.5 and 1 again at t = 1, so the name fades out and back
    // in. The min holds t at 1; without it t = 1.25 would give an alpha of 1.5.
    anim->add_state({.name = "change", .length = 0.5f, .sample = [name_ref](Animator&, float t) {
                         if (name_ref) name_ref->set_alpha(std::abs(1 - 2 * std::min(1.0f, t)));
                     }});
    kit::follow_language(name);  // the carousel's PLAY, OPTIONS, ...
    parts.menu->MenuNameText = name;
    parts.menu->ButtonSelectAnim = anim;

    // The listeners outlive this call while parts is a local of build_minigame_menu, so they
    // capture Refs by value, never parts itself. The Refs are tested at press time.
    const Ref<vx_MenuManager> menu(parts.menu);
    const Ref<vx_PlayAudio> clicks(parts.clicks);
    auto press = [clicks] {
        if (clicks) clicks->Play(0);
    };
    const Color arrow{0.75f, 0.15f, 0.45f, 1};
    kit::button(e, c,
                {.name = "Previous",
                 .text = "<",
                 .place = {.pos = {-520, -20}, .size = {160, 160}},
                 .color = arrow,
                 .font_size = 100})
        ->on_click.add_listener([menu, press] {
            press();
            // The flag is the direction: false for the left arrow, true for the right one.
            if (menu) menu->ChangeMenu(false);
        });
    kit::button(e, c,
                {.name = "Next",
                 .text = ">",
                 .place = {.pos = {520, -20}, .size = {160, 160}},
                 .color = arrow,
                 .font_size = 100})
        ->on_click.add_listener([menu, press] {
            press();
            if (menu) menu->ChangeMenu(true);
        });
    kit::button(e, c,
                {.name = "Select",
                 .text = "SELECT",
                 .place = {.pos = {0, -230}, .size = {480, 140}},
                 .color = {0.1f, 0.55f, 0.75f, 1},
                 .font_size = 64})
        ->on_click.add_listener([menu, press] {
            press();
            // LoadOption gets no index, so what opens depends on the entry the manager holds, not
            // on the text of the label.
            if (menu) menu->LoadOption();
        });
    Engine* eng = &e;
    kit::button(e, c,
                {.name = "BackToGarage",
                 .text = "< GARAGE",
                 .place = {.anchor = kit::TopLeft, .pos = {200, -80}, .size = {320, 100}},
                 .color = {0.15f, 0.15f, 0.25f, 0.9f}})
        ->on_click.add_listener([eng] { eng->load_scene(names::kGarageScene); });
}

}  // namespace pitlane::scenes::minigame

// The menu's tutorial overlay: on the first visit it points at SELECT, then at the modes; once a
// run was started from here it is marked done ("MG5Tut" = 1) and stays quiet. Its hint and its
// highlight show only on the screen the step is about (not over the options, credits or leaving
// pages), and back on the carousel it says the carousel's hint again.
#include "minigame/vx_menu_manager.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/canvas.h"
#include "scenes/kit/widgets.h"
#include "scenes/minigame/menu_parts.h"
#include "state/key_masters.h"
#include "tutorial/minigame5_tutorial.h"

namespace pitlane::scenes::minigame {
using pitlane::minigame::vx_MenuManager;
using pitlane::tutorial::Minigame5Tutorial;

namespace {

// Moves the tutorial on as the menu changes.
struct MenuTutorialSteps : Component {
    Ref<Minigame5Tutorial> tutorial;
    Ref<vx_MenuManager> menu;
    Ref<SceneObject> hint;
    Ref<RectTransform> highlight;
    int step = 0;

    std::string type_name() const override { return "MenuTutorialSteps"; }
    void on_frame() override {
        if (!tutorial || !menu) return;
        const bool modes = menu->GameModeUI && menu->GameModeUI->active_self();
        if (step == 0 && modes) {
            step = 1;
            tutorial->TaskFinished();
            tutorial->NextAnimation("Tut2MG5", 0.5f);
        } else if (step == 1 && menu->loading) {
            step = 2;
            tutorial->TaskFinished();
            prefs().set_int(KeyMasters::MG5Tut, 1);
        } else if (step == 1 && !modes) {
            step = 0;  // BACK from the modes: SELECT again
            tutorial->TaskFinished();
            tutorial->NextAnimation("Tut1MG5", 0.5f);
        }
        bool page = false;
        for (const Ref<SceneObject>& m : menu->Menus) page = page || (m && m->active_self());
        const bool shown = step < 2 && !page;
        if (SceneObject* h = hint.get(); h && h->active_self() != shown) h->set_active(shown);
        if (RectTransform* r = highlight.get()) {
            if (r->object().active_self() != shown) r->object().set_active(shown);
            // A bright line under the button of the step (SELECT on the carousel, PLAY on the
            // modes), never over a caption.
            r->anchored_position = step == 1 ? Vec2{0, -272} : Vec2{0, -318};
            r->size_delta = step == 1 ? Vec2{520, 10} : Vec2{480, 10};
        }
    }
};

}  // namespace

void build_menu_tutorial(Engine& e, MenuParts& parts) {
    SceneObject* tut =
        kit::element(e, parts.canvas, {.name = "MenuTutorial", .place = {.size = {1920, 1080}}});
    Image* hand = kit::panel(e, tut,
                             {.name = "Highlight",
                              .place = {.pos = {0, -318}, .size = {480, 10}},
                              .color = {1, 1, 1, 0}});
    hand->raycast_target = false;
    // At the foot, under the pages' BACK buttons.
    Text* hint = kit::label(e, tut,
                            {.name = "Hint",
                             .text = "",
                             .place = {.anchor = kit::Bottom, .pos = {0, 45}, .size = {1300, 70}},
                             .font_size = 44,
                             .color = {1, 0.95f, 0.5f, 1},
                             .style = FontStyle::Bold});
    hint->set_alpha(0);
    auto* anim = tut->add<Animator>();
    const Ref<Text> hint_ref(hint);
    auto say = [hint_ref, &e](const std::string& english) {
        const std::string text = kit::say(e, english);
        return [hint_ref, text](Animator&, float) {
            // The first hint plays on every visit; it only speaks until the tutorial is done.
            if (!hint_ref) return;
            if (hint_ref->text != text) hint_ref->set_text(text);
            hint_ref->set_alpha(Minigame5Tutorial::tutorialFinished ? 0.0f : 1.0f);
        };
    };
    anim->add_state({.name = "Idle", .length = 1, .loop = true});
    anim->add_state({.name = "Tut1MG5",
                     .length = 1,
                     .loop = true,
                     .sample = say("PRESS SELECT ON PLAY TO START")});
    anim->add_state(
        {.name = "Tut2MG5", .length = 1, .loop = true, .sample = say("CHOOSE A MODE, THEN PLAY")});
    auto* overlay = tut->add<Minigame5Tutorial>();
    tut->add_configured<MenuTutorialSteps>([&](MenuTutorialSteps& s) {
        s.tutorial = overlay;
        s.menu = parts.menu;
        s.hint = &hint->object();
        s.highlight = hand->object().get<RectTransform>();
    });
}

}  // namespace pitlane::scenes::minigame

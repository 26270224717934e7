// The menu's pages behind the carousel: options (quality, sound, volume, rate and follow),
// credits, how to play with the best scores, and leaving.
#include "minigame/vx_menu_manager.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/canvas.h"
#include "scenes/kit/widgets.h"
#include "scenes/minigame/menu_parts.h"
#include "state/key_masters.h"
#include "state/names.h"

namespace pitlane::scenes::minigame {
using pitlane::minigame::vx_MenuManager;

namespace {

constexpr Color kPage{0.03f, 0.01f, 0.1f, 0.92f};
constexpr Color kCyan{0.1f, 0.55f, 0.75f, 1};

// The shell shared by the options, credits, info and quit pages: a full-screen panel with a title
// and a BACK button. It comes back inactive, so callers add their widgets to a hidden page, and
// the page shows once something activates it through the manager's Menus list.
SceneObject* page(Engine& e, MenuParts& parts, const char* name, const char* title) {
    Image* panel = kit::panel(e, parts.canvas,
                              {.name = name, .place = {.size = {1920, 1080}}, .color = kPage});
    SceneObject* p = &panel->object();
    p->get<RectTransform>()->stretch();  // the whole screen, whatever its shape
    kit::label(e, p,
               {.name = "Title",
                .text = title,
                .place = {.pos = {0, 360}, .size = {1400, 140}},
                .font_size = 100,
                .style = FontStyle::Bold});
    const Ref<SceneObject> self(p);
    kit::button(
        e, p,
        {.name = "CloseButton", .text = "BACK", .place = {.pos = {0, -400}, .size = {320, 100}}})
        ->on_click.add_listener([self] {
            // Hides the page without telling the manager. The tutorial still notices, since it
            // reads active_self of the pages in Menus on every frame.
            if (self) self->set_active(false);
        });
    p->set_active(false);
    return p;
}

// Relies on kit::button giving the button a child named "Text" that carries the Text component.
// The result of find is used at once, so a button built in another way must not be passed in.
Text* caption_of(Button* b) {
    return b->object().transform().find("Text")->object().get<Text>();
}

// Builds the widgets and leaves their state to the manager, which receives the two captions and
// the slider at the end. The listeners here pass on the new value and write no preference
// themselves.
SceneObject* options_page(Engine& e, MenuParts& parts) {
    SceneObject* p = page(e, parts, "OptionsPage", "OPTIONS");
    const Ref<vx_MenuManager> menu(parts.menu);
    kit::label(e, p,
               {.name = "QualityLabel",
                .text = "QUALITY",
                .place = {.pos = {-300, 200}, .size = {400, 100}}});
    Button* q = kit::button(e, p,
                            {.name = "QualityButton",
                             .text = "",
                             .place = {.pos = {200, 200}, .size = {360, 110}},
                             .color = kCyan});
    kit::follow_language(caption_of(q));
    // Toggled from the saved choice: the caption is in the player's language.
    Engine* eng = &e;
    q->on_click.add_listener([menu, eng] {
        // A missing key reads as 0, so the first press asks for true. With 1 saved the press asks
        // for false. The toggle alternates as long as the saved value follows what ChangeQuality
        // was given.
        if (menu) menu->ChangeQuality(eng->prefs().get_int(KeyMasters::Quality, 0) != 1);
    });
    kit::label(
        e, p,
        {.name = "AudioLabel", .text = "SOUND", .place = {.pos = {-300, 60}, .size = {400, 100}}});
    Button* a = kit::button(e, p,
                            {.name = "AudioButton",
                             .text = "",
                             .place = {.pos = {200, 60}, .size = {360, 110}},
                             .color = kCyan});
    kit::follow_language(caption_of(a));
    a->on_click.add_listener([menu, eng] {
        // The default is 1 here, the reverse of quality: with nothing saved, sound counts as on
        // and the first press asks for false.
        if (menu) menu->ChangeAudio(eng->prefs().get_int(KeyMasters::Sound, 1) != 1);
    });
    kit::label(e, p,
               {.name = "VolumeLabel",
                .text = "VOLUME",
                .place = {.pos = {-300, -80}, .size = {400, 100}}});
    Slider* slider = kit::slider(e, p,
                                 {.name = "Volume",
                                  .place = {.pos = {200, -80}, .size = {500, 40}},
                                  .back_color = {1, 1, 1, 0.3f},
                                  .fill_color = {0.75f, 0.15f, 0.45f, 1},
                                  .interactable = true});
    slider->on_value_changed.add_listener([menu](float v) {
        // Runs on every change the slider reports, so Volume can be called many times during one
        // drag.
        if (menu) menu->Volume(v);
    });
    kit::button(e, p,
                {.name = "RateButton",
                 .text = "RATE US",
                 .place = {.pos = {-220, -230}, .size = {380, 110}},
                 .color = kCyan})
        ->on_click.add_listener([menu] {
            if (menu) menu->RateApp();
        });
    kit::button(e, p,
                {.name = "FollowButton",
                 .text = "FOLLOW",
                 .place = {.pos = {220, -230}, .size = {380, 110}},
                 .color = kCyan})
        ->on_click.add_listener([menu] {
            if (menu) menu->FollowFacebook();
        });
    // These fields are how the manager reaches the widgets, so a button that is rebuilt or
    // replaced needs its caption assigned again here.
    parts.menu->QualityText = caption_of(q);
    parts.menu->AudioText = caption_of(a);
    parts.menu->VolumeSlider = slider;
    return p;
}

// The body is laid out as given, with its line breaks. Translating a text that is put together
// from parts is up to the caller, as the info page does.
SceneObject* text_page(Engine& e, MenuParts& parts, const char* name, const char* title,
                       const std::string& body) {
    SceneObject* p = page(e, parts, name, title);
    kit::label(e, p,
               {.name = "Body",
                .text = body,
                .place = {.pos = {0, -20}, .size = {1400, 560}},  // a 4:3 screen is 1440 wide
                .font_size = 44});
    return p;
}

// Offers two ways out: the garage is loaded straight through the engine, while quitting goes
// through the manager. BACK from the shared shell is the third choice and stays in the menu.
SceneObject* quit_page(Engine& e, MenuParts& parts) {
    SceneObject* p = page(e, parts, "QuitPage", "LEAVE?");
    Engine* eng = &e;
    kit::button(e, p,
                {.name = "GarageButton",
                 .text = "BACK TO THE GARAGE",
                 .place = {.pos = {0, 100}, .size = {760, 130}},
                 .color = kCyan})
        ->on_click.add_listener([eng] { eng->load_scene(names::kGarageScene); });
    const Ref<vx_MenuManager> menu(parts.menu);
    kit::button(e, p,
                {.name = "QuitButton",
                 .text = "QUIT THE GAME",
                 .place = {.pos = {0, -60}, .size = {760, 130}},
                 .color = {0.75f, 0.15f, 0.45f, 1}})
        ->on_click.add_listener([menu] {
            if (menu) menu->Quit();
        });
    return p;
}

}  // namespace

// Fills the manager's Menus list. The best scores are read once, while the page is built, so a
// score saved later appears when the menu scene is built again.
void build_menu_pages(Engine& e, MenuParts& parts) {
    const PrefsStore& prefs = e.prefs();
    const auto say = [&e](const std::string& text) { return kit::say(e, text); };
    // The phrases go through kit::say one by one and the numbers are joined afterwards, so the
    // looked-up text does not change with the score. With bests of 12 and 340 the English line
    // reads "BEST  pick-up 12   progressive 340".
    const std::string best = say("BEST") + "  " + say("pick-up") + " " +
                             std::to_string(prefs.get_int(KeyMasters::BestScore, 0)) + "   " +
                             say("progressive") + " " +
                             std::to_string(prefs.get_int(KeyMasters::BestScoreProgresive, 0));
    // The order must match MenuNames in build_minigame_menu: PLAY 0, OPTIONS 1, CREDITS 2, INFO 3,
    // QUIT 4. PLAY has no page in this list because its panel is GameModeUI, so code that walks
    // Menus must accept a null at index 0.
    parts.menu->Menus = {
        nullptr,
        options_page(e, parts),
        text_page(e, parts, "CreditsPage", "CREDITS",
                  "Side Switch\nmade for Pitlane\n\nneon, music and sound made by the game itself"),
        text_page(
            e, parts, "InfoPage", "HOW TO PLAY",
            say("Run on the four faces of the tunnel.\nLeft / right third: slide. Middle: flip to "
                "the opposite face.\nPush into a corner to climb the next face.\nKeys: arrows, up "
                "or space; ESC pauses.") +
                "\n\n" + best),
        quit_page(e, parts),
    };
}

// Prepares the opaque loading cover and leaves it hidden. The manager gets the animator, which
// sits on the panel itself, so from LoadAnimator it can reach both the animation and the object to
// show.
void build_menu_loading(Engine& e, MenuParts& parts) {
    Image* panel = kit::panel(
        e, parts.canvas,
        {.name = "Loading", .place = {.size = {1920, 1080}}, .color = {0.02f, 0.0f, 0.06f, 1}});
    panel->object().set_tag(std::string(names::kLoadingTag));
    panel->object().get<RectTransform>()->stretch();
    Text* t = kit::label(e, &panel->object(),
                         {.name = "Text",
                          .text = "LOADING",
                          .place = {.size = {900, 150}},
                          .font_size = 100,
                          .color = {0.4f, 1, 1, 1}});
    auto* anim = panel->object().add<Animator>();
    const Ref<Text> ref(t);
    // Looked up once and copied into the sampler, which then has nothing to do but add the dots.
    const std::string loading = kit::say(e, "LOADING");
    // The dots come from u * 3 cut to a whole number: u = 0.2 gives none, 0.4 one, 0.7 two and 1
    // three. The remainder by 4 keeps the count from 0 to 3 whatever u is.
    anim->add_state({.name = "Loading", .length = 1, .sample = [ref, loading](Animator&, float u) {
                         if (ref)
                             ref->set_text(loading +
                                           std::string(static_cast<size_t>(u * 3) % 4, '.'));
                     }});
    parts.menu->LoadAnimator = anim;
    panel->object().set_active(false);
}

}  // namespace pitlane::scenes::minigame

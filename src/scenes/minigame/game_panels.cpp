// The game scene's panels: the start panel before each run, the game-over panel with the scores
// and the picture of the crash, and the pause window with its settings page.
#include "minigame/vx_game_manager.h"
#include "minigame/vx_ui_manager.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/canvas.h"
#include "scenes/kit/widgets.h"
#include "scenes/minigame/game_parts.h"
#include "state/names.h"

namespace pitlane::scenes::minigame {
using pitlane::minigame::vx_GameManager;
using pitlane::minigame::vx_UIManager;

namespace {

constexpr Color kPanel{0.04f, 0.02f, 0.12f, 0.88f};
constexpr Color kCyan{0.1f, 0.55f, 0.75f, 1};
constexpr Color kPink{0.75f, 0.15f, 0.45f, 1};

// Makes a button with kit::button and attaches its click handler in one step. fn is forwarded, so
// a lambda written at the call site is moved in rather than copied, and the button is returned for
// callers that store it or look up its label.
template <typename F>
Button* action(Engine& e, SceneObject* parent, const kit::ButtonDef& def, F&& fn) {
    Button* b = kit::button(e, parent, def);
    b->on_click.add_listener(std::forward<F>(fn));
    return b;
}

}  // namespace

// Needs parts.canvas, parts.gm and parts.ui filled in already: it parents to the first, its
// buttons call the second and it writes its animator into the third. Unlike the other two panels
// it is not deactivated at the end, so it is up when the scene opens.
void build_start_panel(Engine& e, GameParts& parts) {
    Image* panel = kit::panel(e, parts.canvas,
                              {.name = "StartPanel",
                               .place = {.size = {1920, 1080}},
                               .color = {0.02f, 0.0f, 0.08f, 0.55f}});
    kit::label(e, &panel->object(),
               {.name = "Title",
                .text = "<b>SIDE SWITCH</b>",
                .place = {.pos = {0, 230}, .size = {1400, 200}},
                .font_size = 150,
                .color = {0.4f, 1, 1, 1}});
    kit::label(e, &panel->object(),
               {.name = "Hint",
                .text = "Dodge the bars, grab the gold, switch faces",
                .place = {.pos = {0, 90}, .size = {1400, 80}},
                .font_size = 48});
    // The listeners capture this Ref by value, not parts, which is a local of build_minigame_game
    // and is gone by the time a button is pressed. Each listener tests the Ref before calling
    // through it.
    const Ref<vx_GameManager> gm(parts.gm);
    // Kept in parts because build_minigame_game hands this button to the autopilot.
    parts.play_button = action(e, &panel->object(),
                               {.name = "PlayButton",
                                .text = "PLAY",
                                .place = {.pos = {0, -80}, .size = {520, 150}},
                                .color = kPink,
                                .font_size = 80},
                               [gm] {
                                   // StartGame runs only while isGameOver is set, so a click at
                                   // any other time is ignored and cannot restart a run that is
                                   // under way.
                                   if (gm && gm->isGameOver) gm->StartGame();
                               });
    action(e, &panel->object(),
           {.name = "MenuButton",
            .text = "MENU",
            .place = {.pos = {0, -260}, .size = {360, 110}},
            .color = kCyan},
           [gm] {
               if (gm) gm->Quit();
           });
    // The panel's own image is the graphic that fades. The animator reacts to the bool "show",
    // which nobody sets here; that is left to whoever uses BeginAnim.
    parts.ui->BeginAnim = panel_animator(&panel->object(), panel);
}

// Builds the panel with its texts empty and gives the UI manager the pointers to fill them, while
// the game manager gets the picture. parts.canvas, parts.gm and parts.ui must be set before the
// call.
void build_game_over_panel(Engine& e, GameParts& parts) {
    Image* panel =
        kit::panel(e, parts.canvas,
                   {.name = "GameOverPanel", .place = {.size = {1920, 1080}}, .color = kPanel});
    panel->object().set_tag(std::string(names::kGameOverPanelTag));
    SceneObject* p = &panel->object();
    // Laid out for the 1440 units of a 4:3 screen, the title left of the corner banner (which is
    // 640 units wide there) and everything else under its height.
    p->get<RectTransform>()->stretch();
    // Taking pos as the centre of the box, the 700 units span x from -640 to 60. On a 1440-unit
    // screen a 640-unit banner in the right corner starts at 720 - 640 = 80, which leaves 20 units
    // between them. A wider title would run under the banner.
    kit::label(e, p,
               {.name = "Title",
                .text = "<b>GAME OVER</b>",
                .place = {.anchor = kit::Top, .pos = {-290, -85}, .size = {700, 140}},
                .font_size = 100,
                .color = {1, 0.4f, 0.6f, 1}});
    // The three score texts differ only in name, place and size, so one helper makes them. It
    // captures by reference and is used only inside this function.
    auto score = [&](const char* name, const kit::Place& place, int size) {
        Text* t = kit::label(e, p, {.name = name, .text = "", .place = place, .font_size = size});
        kit::follow_language(t);  // "SCORE" over the number
        return t;
    };
    // The left column has to stay clear of the picture: this box ends at x = -370 + 280 = -90 and
    // the frame starts at 360 - 350 = 10. The two smaller boxes below share the column, ending at
    // -380 and starting at -360.
    parts.ui->GameOverScoreText =
        score("GameOverScore", {.pos = {-370, 140}, .size = {560, 310}}, 54);
    parts.ui->BestScoreText = score("BestScore", {.pos = {-540, -160}, .size = {320, 230}}, 40);
    parts.ui->LastScoreText = score("LastScore", {.pos = {-200, -160}, .size = {320, 230}}, 40);
    // Over the picture.
    kit::label(e, p,
               {.name = "LevelCaption",
                .text = "LEVEL",
                .place = {.anchor = kit::Top, .pos = {260, -250}, .size = {200, 70}},
                .font_size = 44,
                .align = TextAnchor::MiddleRight});
    // Reads as one phrase with the caption. That one is right-aligned and ends at x = 260 + 100 =
    // 360, this one is left-aligned and starts at 480 - 100 = 380, so the gap stays 20 units
    // however many digits the level has.
    Text* level = kit::label(e, p,
                             {.name = "LevelReached",
                              .text = "",
                              .place = {.anchor = kit::Top, .pos = {480, -250}, .size = {200, 70}},
                              .font_size = 52,
                              .align = TextAnchor::MiddleLeft,
                              .style = FontStyle::Bold});
    parts.ui->LevelGameOverText = level;
    // The caption is a child of this box, so the one object stored in NewHighScoreBox stands for
    // both the background and the words.
    Image* best = kit::panel(e, p,
                             {.name = "NewHighScoreBox",
                              .place = {.anchor = kit::Top, .pos = {-370, -200}, .size = {340, 70}},
                              .color = {1, 0.85f, 0.2f, 1}});
    kit::label(e, &best->object(),
               {.name = "Text",
                .text = "<b>NEW BEST!</b>",
                .place = {.size = {340, 70}},
                .font_size = 48,
                .color = {0.1f, 0.05f, 0.2f, 1}});
    parts.ui->NewHighScoreBox = &best->object();
    // Parented to the canvas and not to the panel, so it can appear during a run, while the
    // game-over panel is inactive.
    Text* popup = kit::label(e, parts.canvas,
                             {.name = "NewBestPopup",
                              .text = "<b>NEW BEST SCORE!</b>",
                              .place = {.pos = {0, 300}, .size = {1400, 160}},
                              .font_size = 110,
                              .color = {1, 0.85f, 0.2f, 1}});
    auto* pop = popup->object().add<Animator>();
    const Ref<Text> pop_ref(popup);
    // t runs from 0 to 1 over the 1.5 seconds. The text is fully opaque up to 0.8 (1.2 seconds),
    // then fades: at 0.8 the formula gives 0.2 * 5 = 1, so there is no jump, at 0.9 it gives 0.5
    // and at 1 it gives 0. The max keeps alpha from going negative if t passes 1.
    pop->add_state({.name = "show", .length = 1.5f, .sample = [pop_ref](Animator&, float t) {
                        if (pop_ref)
                            pop_ref->set_alpha(t < 0.8f ? 1.0f : std::max(0.0f, (1 - t) * 5));
                    }});
    popup->object().set_active(false);
    parts.ui->NewHighScoreAnim = pop;

    // Slightly larger than the picture inside it: 700 x 400 around 680 x 382 leaves a border of 10
    // units at the sides and 9 above and below. The inner size is close to 16:9, so change both
    // together.
    Image* frame = kit::panel(e, p,
                              {.name = "ShotFrame",
                               .place = {.pos = {360, 10}, .size = {700, 400}},
                               .color = {0.4f, 1, 1, 0.2f}});
    Image* shot =
        kit::panel(e, &frame->object(), {.name = "ScreenShot", .place = {.size = {680, 382}}});
    // Inactive at first, so the frame stands empty until the picture is switched on through
    // ScreenShotImage.
    shot->object().set_active(false);
    parts.gm->ScreenShotImage = shot;

    const Ref<vx_GameManager> gm(parts.gm);
    const Ref<vx_UIManager> ui(parts.ui);
    // The three buttons are spaced for 4:3 as well: they span -660 to -200, -120 to 260 and 340 to
    // 640, with gaps of 80, inside the 720 units on each side of the centre.
    action(e, p,
           {.name = "PlayAgainButton",
            .text = "PLAY AGAIN",
            .place = {.anchor = kit::Bottom, .pos = {-430, 130}, .size = {460, 130}},
            .color = kPink},
           [ui] {
               // Replaying goes through the UI manager, whereas the start panel's PLAY calls
               // StartGame on the game manager directly.
               if (ui) ui->OnPlayAgain();
           });
    action(e, p,
           {.name = "ShareButton",
            .text = "SHARE",
            .place = {.anchor = kit::Bottom, .pos = {70, 130}, .size = {380, 130}},
            .color = kCyan},
           [gm] {
               if (gm) gm->ShareScreenshot();
           });
    action(e, p,
           {.name = "MenuButton",
            .text = "MENU",
            .place = {.anchor = kit::Bottom, .pos = {490, 130}, .size = {300, 130}},
            .color = kCyan},
           [gm] {
               if (gm) gm->Quit();
           });
    parts.ui->MenuAnim = panel_animator(p, panel);
    p->set_active(false);
}

// Holds two full-size pages under one panel, of which only the main page starts active. The panel
// itself is deactivated last, once everything in it is built and wired.
void build_pause_panel(Engine& e, GameParts& parts) {
    Image* panel = kit::panel(
        e, parts.canvas, {.name = "PausePanel", .place = {.size = {1920, 1080}}, .color = kPanel});
    panel->object().set_tag(std::string(names::kPausePanelTag));
    SceneObject* p = &panel->object();
    // Neither state has a sample function, so playing them moves nothing by itself; they supply
    // names and a length of 0.2 seconds.
    auto* pages = p->add<Animator>();
    pages->add_state({.name = "Idle", .length = 0.2f, .loop = true});
    pages->add_state({.name = "change", .length = 0.2f});
    const Ref<vx_GameManager> gm(parts.gm);
    const Ref<vx_UIManager> ui(parts.ui);

    SceneObject* main = kit::element(e, p, {.name = "MainPage", .place = {.size = {1920, 1080}}});
    kit::label(e, main,
               {.name = "Title",
                .text = "<b>PAUSED</b>",
                .place = {.pos = {0, 300}, .size = {1000, 150}},
                .font_size = 120});
    action(e, main,
           {.name = "ResumeButton",
            .text = "RESUME",
            .place = {.pos = {0, 80}, .size = {500, 130}},
            .color = kPink},
           [gm] {
               // The button resumes by calling Pause() while isPause is set. Without that test a
               // click could pause a running game instead.
               if (gm && gm->isPause) gm->Pause();
           });
    action(e, main,
           {.name = "SettingsButton",
            .text = "SETTINGS",
            .place = {.pos = {0, -80}, .size = {500, 120}},
            .color = kCyan},
           [ui] {
               // The number is a position in PauseWindows, filled below as {main, settings}: 1 is
               // this settings page and BACK passes 0 for the main one. Reordering that list means
               // changing both calls.
               if (ui) ui->ChangePauseWindow(1);
           });
    action(e, main,
           {.name = "MenuButton",
            .text = "MENU",
            .place = {.pos = {0, -230}, .size = {500, 120}},
            .color = kCyan},
           [gm] {
               if (gm) gm->Quit();
           });

    SceneObject* settings =
        kit::element(e, p, {.name = "SettingsPage", .place = {.size = {1920, 1080}}});
    kit::label(e, settings,
               {.name = "Title",
                .text = "<b>SETTINGS</b>",
                .place = {.pos = {0, 320}, .size = {1000, 130}},
                .font_size = 100});
    kit::label(e, settings,
               {.name = "QualityLabel",
                .text = "QUALITY",
                .place = {.pos = {-300, 150}, .size = {400, 100}}});
    // Created without words; the UI manager writes the current setting through QualityText, which
    // is looked up near the end of this function. The audio button works the same way.
    Button* q = action(e, settings,
                       {.name = "QualityButton",
                        .text = "",
                        .place = {.pos = {200, 150}, .size = {360, 110}},
                        .color = kCyan},
                       [ui] {
                           if (ui) ui->SetQuality();
                       });
    kit::label(
        e, settings,
        {.name = "AudioLabel", .text = "SOUND", .place = {.pos = {-300, 10}, .size = {400, 100}}});
    Button* a = action(e, settings,
                       {.name = "AudioButton",
                        .text = "",
                        .place = {.pos = {200, 10}, .size = {360, 110}},
                        .color = kCyan},
                       [ui] {
                           if (ui) ui->SetAudioEnable();
                       });
    kit::label(e, settings,
               {.name = "VolumeLabel",
                .text = "VOLUME",
                .place = {.pos = {-300, -130}, .size = {400, 100}}});
    Slider* slider = kit::slider(e, settings,
                                 {.name = "Volume",
                                  .place = {.pos = {200, -130}, .size = {500, 40}},
                                  .back_color = {1, 1, 1, 0.3f},
                                  .fill_color = {0.75f, 0.15f, 0.45f, 1},
                                  .interactable = true});
    // The slider's value is passed on unscaled, so SetVolume receives whatever range the slider
    // uses.
    slider->on_value_changed.add_listener([ui](float v) {
        if (ui) ui->SetVolume(v);
    });
    action(e, settings,
           {.name = "BackButton",
            .text = "BACK",
            .place = {.pos = {0, -300}, .size = {400, 120}},
            .color = kPink},
           [ui] {
               if (ui) ui->ChangePauseWindow(0);
           });
    settings->set_active(false);

    // Relies on kit::button giving each button a child named "Text" that carries a Text component.
    // The result of find is dereferenced at once, so renaming that child would break both lookups.
    parts.ui->QualityText = q->object().transform().find("Text")->object().get<Text>();
    parts.ui->AudioEnableText = a->object().transform().find("Text")->object().get<Text>();
    kit::follow_language(parts.ui->QualityText.get());  // GOOD or LOW, ENABLE or DISABLE
    kit::follow_language(parts.ui->AudioEnableText.get());
    parts.ui->VolumeSlider = slider;
    parts.ui->PMWindows = pages;
    parts.ui->PauseWindows = {main, settings};
    // One animator serves the window: "show" opens and closes it, "change" turns its pages.
    pages->add_parameter("show", AnimatorParameterType::Bool);
    parts.gm->PauseAnim = pages;
    p->set_active(false);
}

}  // namespace pitlane::scenes::minigame

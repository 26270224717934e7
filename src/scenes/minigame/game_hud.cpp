// The game scene's running overlay: the pick-up score with its level bar, the six-digit score
// of the free mode with its popup, the level title, the instruction line, the combo counter and
// the pause button.
#include "minigame/vx_game_manager.h"
#include "minigame/vx_streak_manager.h"
#include "minigame/vx_stylish.h"
#include "minigame/vx_text_gradient.h"
#include "minigame/vx_ui_manager.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/canvas.h"
#include "scenes/kit/widgets.h"
#include "scenes/minigame/game_parts.h"

namespace pitlane::scenes::minigame {
using pitlane::minigame::vx_GameManager;
using pitlane::minigame::vx_StreakManager;

namespace {

// A state that swells its text for a moment.
void add_pulse(Animator* a, const char* state, Text* text, int base_size) {
    // The sample outlives this call, so it holds a handle and tests it before writing to the text.
    const Ref<Text> t(text);
    // Idle has no sample and leaves the font size alone.
    a->add_state({.name = "Idle", .length = 1, .loop = true});
    // The size jumps up by 35 percent and falls back in a straight line: a base of 54 starts at 72
    // (72.9 cut to a whole number) and is 54 again at u = 1. The max keeps a later u from
    // shrinking the text below its base.
    a->add_state({.name = state, .length = 0.3f, .sample = [t, base_size](Animator&, float u) {
                      if (t)
                          t->font_size =
                              static_cast<int>(base_size * (1 + 0.35f * std::max(0.0f, 1 - u)));
                  }});
}

// Builds the bar and the number of the pick-up mode under group, then hands them to the three
// components that use them. parts.ui, parts.gm and parts.style must be set by then, as they are
// written through without a test.
void build_pick_up_score(Engine& e, GameParts& parts, SceneObject* group) {
    // Under the corner banner's height, so that it never hides the end of the bar.
    SceneObject* score_ui = kit::element(
        e, group,
        {.name = "ScoreUI", .place = {.anchor = kit::Top, .pos = {0, -125}, .size = {900, 40}}});
    Image* back = kit::panel(
        e, score_ui, {.name = "FillBack", .place = {.size = {900, 28}}, .color = {1, 1, 1, 0.25f}});
    // The palettes colour the back like the bar; it shows through at a quarter.
    back->set_alpha(0.25f);
    Image* fill = kit::panel(e, score_ui, {.name = "Fill", .place = {.size = {900, 28}}});
    // The image keeps its full width of 900 and only the shown part is cut from the side, so
    // progress never has to resize the rectangle.
    fill->image_type = ImageType::Filled;
    fill->fill_method = FillMethod::Horizontal;
    auto* gradient = fill->object().add<pitlane::minigame::Glintcube::vx_TextGradient>();
    gradient->GradientType = pitlane::minigame::Glintcube::vx_TextGradient::Type::Vertical;
    Text* score = kit::label(e, group,
                             {.name = "ScoreText",
                              .text = "0",
                              .place = {.anchor = kit::Top, .pos = {0, -225}, .size = {600, 140}},
                              .font_size = 120,
                              .style = FontStyle::Bold});
    auto* pulse = score->object().add<Animator>();
    // The base size repeats the label's font size and has to change with it, or the number would
    // settle at another size after its first pulse.
    add_pulse(pulse, "Point", score, 120);
    parts.ui->ScoreText = score;
    parts.ui->ScoreUI = score_ui;
    parts.ui->PointScoreAnim = pulse;
    // The same fill image goes to two owners, the game manager as the score bar and the style
    // component for its colours, which also takes the back.
    parts.gm->FilledScoreImg = fill;
    parts.style->FillImage = fill;
    parts.style->FillImageBack = back;
}

// The number itself stands still here; the pulse belongs to the popup under it, whose animator the
// game manager gets together with the score text.
void build_free_score(Engine& e, GameParts& parts, SceneObject* group) {
    Text* score = kit::label(e, group,
                             {.name = "ProgresiveScore",
                              .text = "000000",
                              .place = {.anchor = kit::Top, .pos = {0, -90}, .size = {700, 120}},
                              .font_size = 96,
                              .style = FontStyle::Bold});
    Text* popup = kit::label(e, group,
                             {.name = "ScorePopup",
                              .text = "",
                              .place = {.anchor = kit::Top, .pos = {0, -190}, .size = {500, 80}},
                              .font_size = 54,
                              .color = {1, 0.9f, 0.3f, 1}});
    auto* anim = popup->object().add<Animator>();
    // 54 is the popup's own font size, and both must stay equal.
    add_pulse(anim, "point", popup, 54);
    parts.gm->ProgresiveScoreText = score;
    parts.gm->ScorePAnim = anim;
}

}  // namespace

// Builds the overlay under parts.canvas and fills in the references that the game's components
// hold to it. Those components must exist already, since this function only writes to their fields
// and adds just the streak manager itself.
void build_hud(Engine& e, GameParts& parts) {
    SceneObject* hud =
        kit::element(e, parts.canvas, {.name = "Hud", .place = {.size = {1920, 1080}}});
    hud->get<RectTransform>()->stretch();  // its corners are the screen's, at 4:3 too
    // Both score groups are fixed 1920 by 1080 boxes centred on the screen, unlike the stretched
    // hud. What is anchored to their top is measured from that box, while the widgets hung
    // directly on hud follow the real edges of the screen.
    SceneObject* pick =
        kit::element(e, hud, {.name = "PickUpScore", .place = {.size = {1920, 1080}}});
    SceneObject* free =
        kit::element(e, hud, {.name = "FreeScore", .place = {.size = {1920, 1080}}});
    build_pick_up_score(e, parts, pick);
    build_free_score(e, parts, free);
    // The order counts: entry 0 is the pick-up score and entry 1 the free mode's.
    parts.gm->GameModeScore = {pick, free};

    Text* level =
        kit::label(e, hud,
                   {.name = "LevelText",
                    .text = "",
                    .place = {.anchor = kit::Center, .pos = {0, 250}, .size = {1400, 140}},
                    .font_size = 110,
                    .style = FontStyle::Bold});
    Text* sub = kit::label(e, hud,
                           {.name = "SubLevelText",
                            .text = "",
                            .place = {.anchor = kit::Center, .pos = {0, 150}, .size = {1400, 80}},
                            .font_size = 56});
    kit::follow_language(level);  // the level's name and subtitle come from its row
    kit::follow_language(sub);
    parts.gm->LevelText = level;
    parts.gm->SubLevelText = sub;
    parts.style->LevelText = level;

    // The second line is set smaller by its size tag, 30 against the label's 46. With a centre 190
    // right of the middle and a width of 1040, the text's box begins 330 units left of the middle.
    Text* instruction =
        kit::label(e, hud,
                   {.name = "InstructionText",
                    .text = "LEFT / RIGHT THIRD: SLIDE     MIDDLE: FLIP\n<size=30>keys: LEFT / "
                            "RIGHT arrows, UP or SPACE; ESC pauses</size>",
                    // Right of the mirror view in the bottom left corner, on a 4:3 screen too.
                    .place = {.anchor = kit::Bottom, .pos = {190, 150}, .size = {1040, 160}},
                    .font_size = 46});
    kit::follow_language(instruction);
    parts.ui->InstructionText = instruction;

    // The box ends 10 units short of the right edge: its centre is 260 in from the edge and half
    // its width is 250.
    Text* combo =
        kit::label(e, hud,
                   {.name = "ComboText",
                    .text = "",
                    .place = {.anchor = kit::Right, .pos = {-260, 200}, .size = {500, 100}},
                    .font_size = 64,
                    .color = {1, 0.9f, 0.3f, 1},
                    .style = FontStyle::Bold});
    kit::follow_language(combo);
    auto* combo_anim = combo->object().add<Animator>();
    // Whether the counter is seen hangs on this one flag: the transitions below read it, and the
    // states' samples turn it into an alpha of 0 or 1.
    combo_anim->add_parameter("show", AnimatorParameterType::Bool);
    const Ref<Text> combo_ref(combo);
    combo_anim->add_state(
        {.name = "Hidden", .length = 0.2f, .sample = [combo_ref](Animator&, float) {
             if (combo_ref) combo_ref->set_alpha(0);
         }});
    combo_anim->add_state(
        {.name = "Shown", .length = 0.2f, .loop = true, .sample = [combo_ref](Animator&, float) {
             if (combo_ref) combo_ref->set_alpha(1);
         }});
    // The pulse of the counter, from 89 (64 * 1.4, cut to a whole number) back to 64. It sets the
    // alpha too, so that the text is seen even when the pulse starts from Hidden.
    combo_anim->add_state(
        {.name = "Pum", .length = 0.25f, .sample = [combo_ref](Animator&, float u) {
             if (!combo_ref) return;
             combo_ref->set_alpha(1);
             combo_ref->font_size = static_cast<int>(64 * (1 + 0.4f * std::max(0.0f, 1 - u)));
         }});
    combo_anim->add_transition(
        {.from = "", .to = "Shown", .conditions = {{"show", ConditionMode::If}}});
    combo_anim->add_transition(
        {.from = "Shown", .to = "Hidden", .conditions = {{"show", ConditionMode::IfNot}}});
    // A combo can end in the middle of a pulse. The way to Shown asks for the flag to be set, so
    // without this transition Pum would hold on and keep the text visible.
    combo_anim->add_transition(
        {.from = "Pum", .to = "Hidden", .conditions = {{"show", ConditionMode::IfNot}}});
    // Matches the Hidden state before any sample has run.
    combo->set_alpha(0);
    hud->add_configured<vx_StreakManager>([&](vx_StreakManager& s) {
        s.ComboText = combo;
        s.Anim = combo_anim;
    });

    // Under the corner advert banner (100 units high), which would cover the top of it.
    Button* pause =
        kit::button(e, hud,
                    {.name = "PauseButton",
                     .text = "II",
                     .place = {.anchor = kit::TopRight, .pos = {-90, -190}, .size = {120, 120}},
                     .color = {0.1f, 0.1f, 0.2f, 0.7f},
                     .font_size = 56});
    // The listener runs long after this function has returned, so it keeps its own handle to the
    // manager and not the parts reference. After game over a press does nothing.
    const Ref<vx_GameManager> gm(parts.gm);
    pause->on_click.add_listener([gm] {
        if (gm && !gm->isGameOver) gm->Pause();
    });
    // As a child of the canvas the frame also stays on screen if hud is switched off.
    build_mirror_frame(e, parts.canvas);  // the whole screen: the viewport is a part of it
}

// A frame round the mirror view in the bottom-left corner (the mirror camera's viewport) and
// its name over it, so that it reads as part of the game and not as a stray picture.
void build_mirror_frame(Engine& e, SceneObject* hud) {
    // The viewport's fractions of the screen serve directly as anchors, which holds only while the
    // parent covers the whole screen. The frame then follows the mirror picture at any screen
    // size.
    const Rect view = kMirrorViewport;
    constexpr float kBar = 6;
    constexpr Color kFrame{0.4f, 1, 1, 0.9f};
    SceneObject* frame = kit::element(e, hud, {.name = "MirrorFrame"});
    RectTransform* f = frame->get<RectTransform>();
    f->anchor_min = {view.x, view.y};
    f->anchor_max = {view.x + view.width, view.y + view.height};
    // On top of the stretched size the frame grows by 12 units each way, 6 on every side. The bars
    // fill just that border, so they surround the picture without covering it.
    f->size_delta = {2 * kBar, 2 * kBar};
    // Anchors, pivot and size of one side. The size is zero along the side's length, where the
    // anchors stretch it, and kBar across it. The pivot lies on the frame's edge, so the bar grows
    // inwards: "Left" covers x from 0 to 6 over the full height.
    struct Bar {
        const char* name;
        Vec2 min, max, pivot, size;
    };
    const Bar bars[] = {{"Left", {0, 0}, {0, 1}, {0, 0.5f}, {kBar, 0}},
                        {"Right", {1, 0}, {1, 1}, {1, 0.5f}, {kBar, 0}},
                        {"Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, kBar}},
                        {"Top", {0, 1}, {1, 1}, {0.5f, 1}, {0, kBar}}};
    for (const Bar& b : bars) {
        Image* bar =
            kit::panel(e, frame, {.name = std::string("Mirror") + b.name, .color = kFrame});
        // Touches on the bars go on to whatever lies beneath.
        bar->raycast_target = false;
        RectTransform* r = bar->object().get<RectTransform>();
        r->anchor_min = b.min;
        r->anchor_max = b.max;
        r->pivot = b.pivot;
        r->anchored_position = {0, 0};
        r->size_delta = b.size;
    }
    // Half of its height of 40 leaves the name's box 2 units above the frame's top edge.
    kit::label(e, frame,
               {.name = "MirrorLabel",
                .text = "BEHIND",
                .place = {.anchor = kit::Top, .pos = {0, 22}, .size = {300, 40}},
                .font_size = 28,
                .color = kFrame,
                .style = FontStyle::Bold});
}

}  // namespace pitlane::scenes::minigame

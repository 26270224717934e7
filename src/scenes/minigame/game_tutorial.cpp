// The game scene's tutorial overlay: on a visit's first runs it points at the three thirds of
// the screen in turn, until the player has slid, flipped and (in the pick-up mode, the one with
// gold cubes) scored; then it marks itself done ("MG1Tut" = 1) and stays quiet on later visits.
// Only the player's own moves count: the run's start puts the block on the floor without one.
#include "minigame/vx_game_manager.h"
#include "minigame/vx_global_events.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/canvas.h"
#include "scenes/kit/widgets.h"
#include "scenes/minigame/game_parts.h"
#include "state/key_masters.h"
#include "tutorial/mini_game1_tutorial.h"

namespace pitlane::scenes::minigame {
using pitlane::minigame::GameMode;
using pitlane::minigame::vx_GameManager;
using pitlane::tutorial::MiniGame1Tutorial;

namespace {

using namespace pitlane::minigame::Glintcube;

// Feeds the tutorial its steps from what happens in the run.
struct GameTutorialSteps : Component {
    int step = 0;                     // 0 slide, 1 flip, 2 score, 3 done
    int64_t start_frame = -1;         // the frame the last run started in
    Ref<MiniGame1Tutorial> tutorial;  // on the holder, which stays closed until the first hint

    std::string type_name() const override { return "GameTutorialSteps"; }
    void on_enable() override {
        // The key is made now, still "not done" (only 1 is done), so that finishing the
        // tutorial in the middle of a run changes a key rather than adding one.
        if (!prefs().has_key(KeyMasters::MG1Tut)) prefs().set_int(KeyMasters::MG1Tut, 0);
        vx_Event::Global().AddListener(this, &GameTutorialSteps::OnStartPlay);
        vx_Event::Global().AddListener(this, &GameTutorialSteps::OnChangeSide);
        vx_Event::Global().AddListener(this, &GameTutorialSteps::OnPoint);
    }
    void on_disable() override {
        vx_Event::Global().RemoveListener(this, &GameTutorialSteps::OnStartPlay);
        vx_Event::Global().RemoveListener(this, &GameTutorialSteps::OnChangeSide);
        vx_Event::Global().RemoveListener(this, &GameTutorialSteps::OnPoint);
    }
    MiniGame1Tutorial* tut() const { return tutorial.get(); }
    void OnStartPlay(const vx_GlobalEvents::OnStartPlay&) {
        start_frame = time().frame_count;
        if (step < 3 && tut())
            tut()->NextAnimation(step == 0 ? "TutSlide" : step == 1 ? "TutFlip" : "TutScore", 1.5f);
    }
    void OnChangeSide(const vx_GlobalEvents::OnChangeSide& e) {
        if (time().frame_count == start_frame) return;  // the start's own placing
        if (step == 0 && !e.byFlip) {
            advance("TutFlip");
        } else if (step == 1 && e.byFlip) {
            if (has_gold_cubes()) {
                advance("TutScore");
            } else {
                finish();
            }
        }
    }
    bool has_gold_cubes() const {
        const vx_GameManager* gm = vx_GameManager::Instance(engine());
        return !gm || gm->m_GameMode == GameMode::PickUp;
    }
    void finish() {
        step = 3;
        if (tut()) tut()->TaskFinished();
        prefs().set_int(KeyMasters::MG1Tut, 1);
    }
    void OnPoint(const vx_GlobalEvents::OnPoint& e) {
        if (step == 2 && e.Point > 0) finish();
    }
    void advance(const char* next) {
        ++step;
        if (tut()) {
            tut()->TaskFinished();
            tut()->NextAnimation(next, 1.0f);
        }
    }
};

}  // namespace

// The spot's height over the bottom edge: above the mirror view and its name in the corner.
constexpr float kSpotY = 470;

void build_game_tutorial(Engine& e, GameParts& parts) {
    SceneObject* holder =
        kit::element(e, parts.canvas, {.name = "TutorialHolder", .place = {.size = {1920, 1080}}});
    SceneObject* tut =
        kit::element(e, holder, {.name = "Tutorial", .place = {.size = {1920, 1080}}});
    // The first child: the highlight over the third to press.
    Image* hand =
        kit::panel(e, tut,
                   {.name = "Highlight",
                    .place = {.anchor = kit::BottomLeft, .pos = {320, kSpotY}, .size = {260, 260}},
                    .color = {1, 1, 1, 0}});
    hand->raycast_target = false;
    hand->set_alpha(0.35f);  // a soft spot under the finger, whatever colour the steps give it
    hand->set_sprite(Sprite{.name = "Knob", .texture = nullptr});
    Text* hint = kit::label(e, tut,
                            {.name = "Hint",
                             .text = "",
                             .place = {.pos = {0, -40}, .size = {1400, 120}},  // 4:3 is 1440
                             .font_size = 48,
                             .color = {1, 0.95f, 0.5f, 1},
                             .style = FontStyle::Bold});
    hint->set_alpha(0);
    auto* anim = tut->add<Animator>();
    const Ref<Text> hint_ref(hint);
    const Ref<RectTransform> spot(hand->object().get<RectTransform>());
    struct Step {
        const char* state;
        const char* text;
        float x;
    };
    const Step steps[] = {{"TutSlide", "HOLD A SIDE THIRD TO SLIDE INTO A CORNER", 320},
                          {"TutFlip", "TAP THE MIDDLE TO FLIP TO THE OPPOSITE FACE", 960},
                          {"TutScore", "GRAB THE GOLD CUBES TO SCORE", 1600}};
    anim->add_state({.name = "Idle", .length = 1, .loop = true});
    for (const Step& s : steps) {
        const std::string text = kit::say(e, s.text);
        const float x = s.x;
        anim->add_state(
            {.name = s.state, .length = 3, .sample = [hint_ref, spot, text, x](Animator&, float t) {
                 if (hint_ref) {
                     if (hint_ref->text != text)
                         hint_ref->text.assign(text);  // no copy made to hand over
                     hint_ref->set_alpha(t < 1 ? 1.0f : 0.0f);
                 }
                 if (spot) spot->anchored_position = {x, kSpotY};
             }});
    }
    auto* overlay = tut->add<MiniGame1Tutorial>();
    e.create_object("TutorialSteps")->add<GameTutorialSteps>()->tutorial = overlay;
    holder->set_active(false);
}

}  // namespace pitlane::scenes::minigame

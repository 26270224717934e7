/*
 * Adds the replay features to the race scene: a recorder that is given the HUD's texts, a split
 * text beside the clock, two buttons and a ghost line on each result menu, and the ghost itself.
 * The ghost is made last because it takes the split text and the lines collected from both menus.
 * The buttons pass their choice on as engine assets, which are set before the scene changes or the
 * race restarts. What shows on the menus is decided frame by frame by two small components that
 * poll the saved file and the line's text.
 */
#include "scenes/race/replay_parts.h"

#include "garage/car_spoiler.h"
#include "garage/neons_tuning.h"
#include "garage/t_rings.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/button.h"
#include "race/ghost_car.h"
#include "race/level_save_system.h"
#include "race/race_replay.h"
#include "scenes/content/ui_colors.h"
#include "scenes/kit/widgets.h"

namespace pitlane::scenes::race {
using pitlane::race::GhostCar;
using pitlane::race::kRaceTheGhost;
using pitlane::race::kReplayToWatch;
using pitlane::race::kReplayViewerScene;
using pitlane::race::LevelSaveSystem;
using pitlane::race::RaceReplay;
using pitlane::race::ReplayText;

namespace {

constexpr Color kReplayButton{0.2f, 0.35f, 0.6f, 1};

// Gives null both when the canvas has no object of that name and when the object carries no Text,
// so callers need not tell the two apart.
Text* find_text(SceneObject* canvas, const char* name) {
    Transform* t = canvas->transform().find(name);
    return t ? t->object().get<Text>() : nullptr;
}

// WATCH REPLAY shows only when this race was kept: a race that ran out of time keeps nothing,
// and the viewer would open another race in its place.
// "Ghost" over the panel only beside a difference: a race without a ghost has none.
struct GhostCaptionFollows : Component {
    Ref<SceneObject> caption;
    Ref<Text> line;
    void on_frame() override {
        // A line that no longer exists counts as empty, which hides the caption too.
        const Text* t = line.get();
        const bool shown = t && !t->text.empty();
        // Switches only on a change, so set_active is not called again on every frame.
        if (SceneObject* c = caption.get(); c && c->active_self() != shown) c->set_active(shown);
    }
    std::string type_name() const override { return "GhostCaptionFollows"; }
};

struct WatchReplayWhenKept : Component {
    Ref<SceneObject> button;
    void on_frame() override {
        const RaceReplay* race = RaceReplay::instance.get();
        // No recorder and an empty file name both mean that nothing was kept.
        const bool kept = race && !race->saved_file().empty();
        if (SceneObject* b = button.get(); b && b->active_self() != kept) b->set_active(kept);
    }
    std::string type_name() const override { return "WatchReplayWhenKept"; }
};

// Under the result panel, clear of its own buttons and of the speed read-out between them.
void replay_buttons(Engine& e, SceneObject* menu, const Ref<LevelSaveSystem>& exits,
                    std::vector<Ref<Text>>& ghost_lines) {
    Button* watch =
        kit::button(e, menu,
                    {.name = "WatchReplay",
                     .text = "WATCH REPLAY",
                     .place = {.anchor = kit::Bottom, .pos = {-390, -75}, .size = {340, 90}},
                     .color = kReplayButton,
                     .font_size = 36});
    Button* ghost =
        kit::button(e, menu,
                    {.name = "RaceTheGhost",
                     .text = "RACE THE GHOST",
                     .place = {.anchor = kit::Bottom, .pos = {390, -75}, .size = {340, 90}},
                     .color = kReplayButton,
                     .font_size = 36});
    // Hidden from the start; the component below shows it once a file has been saved. That
    // component sits on the menu, not on the button it switches.
    watch->object().set_active(false);
    menu->add_configured<WatchReplayWhenKept>(
        [&](WatchReplayWhenKept& w) { w.button = &watch->object(); });
    // The listeners run long after this function has returned, so they keep a copied pointer, and
    // the engine must outlive the buttons.
    Engine* engine = &e;
    watch->on_click.add_listener([engine] {
        // Read at the click, because the file name is not known while the menu is being built.
        // Were it empty, the viewer would take the newest kept race.
        const RaceReplay* race = RaceReplay::instance.get();
        const std::string file = race ? race->saved_file().string() : std::string();
        engine->set_asset(kReplayToWatch, std::make_shared<std::string>(file));
        engine->load_scene(kReplayViewerScene);
    });
    // The flag is set before Retry so that it is already there when the race starts over.
    ghost->on_click.add_listener([engine, exits] {
        engine->set_asset(kRaceTheGhost, std::make_shared<bool>(true));
        if (exits) exits->Retry();
    });
    // The difference to the ghost at the line, over the panel's top edge.
    Text* caption = kit::label(e, menu,
                               {.name = "GhostLineCaption",
                                .text = "Ghost",
                                .place = {.anchor = kit::Top, .pos = {-95, 45}, .size = {200, 60}},
                                .font_size = 40,
                                .color = {1, 1, 1, 0.9f},
                                .align = TextAnchor::MiddleRight});
    // Made without a text, so its caption stays hidden until a difference is written into it.
    ghost_lines.emplace_back(
        kit::label(e, menu,
                   {.name = "GhostLine",
                    .place = {.anchor = kit::Top, .pos = {125, 45}, .size = {200, 60}},
                    .font_size = 44,
                    .align = TextAnchor::MiddleLeft,
                    .style = FontStyle::Bold}));
    caption->object().set_active(false);
    menu->add_configured<GhostCaptionFollows>([&](GhostCaptionFollows& f) {
        f.caption = &caption->object();
        // back() is the line added just above. The vector is shared by both menus, so this must
        // run before the next menu adds its own.
        f.line = ghost_lines.back().get();
    });
}

}  // namespace

// Works on the source object itself, so the fitted items stay on it after the call. A car without
// one of the three holders simply skips that item.
void fit_replay_items(SceneObject& source, const pitlane::race::ReplayCar& car) {
    if (auto* rims = source.get_in_children<pitlane::garage::T_Rings>(true)) {
        // SetWheel switches one rim at a time, so every rim goes off first; otherwise an earlier
        // choice could stay on beside the new one. With car.rim 2, the loop clears them all and
        // the next call puts number 2 back.
        for (int i = 0; i < pitlane::garage::T_Rings::kRims; ++i) rims->SetWheel(i, false);
        rims->SetWheel(car.rim, true);
    }
    if (auto* s = source.get_in_children<pitlane::garage::Car_Spoiler>(true))
        s->SetSpoiler(car.spoiler, true);
    if (auto* n = source.get_in_children<pitlane::garage::Neons_Tuning>(true))
        n->SetNeon(car.neon, true);
}

void build_replay_parts(Engine& e, const SharedHud& hud, LevelSaveSystem* exits) {
    // The canvas is reached through the win menu, which must therefore already exist as a child of
    // it.
    SceneObject* canvas = &hud.win_menu->transform().parent()->object();
    auto* recorder = e.create_object("RaceReplay")->add<RaceReplay>();
    recorder->texts[static_cast<size_t>(ReplayText::Clock)] = hud.clock;
    recorder->texts[static_cast<size_t>(ReplayText::Position)] = hud.player_position;
    recorder->texts[static_cast<size_t>(ReplayText::Rank)] = hud.player_rank;
    // Speed and lap texts are not in SharedHud and are looked up by object name. The HUD must have
    // made them before this call, and renaming them there would leave these slots empty.
    recorder->texts[static_cast<size_t>(ReplayText::Speed)] = find_text(canvas, "Speedometer");
    recorder->texts[static_cast<size_t>(ReplayText::Lap)] = find_text(canvas, "LapCounter");

    // Beside the clock, where the eye already is when a checkpoint is taken.
    Text* split = kit::label(e, canvas,
                             {.name = "GhostSplit",
                              .place = {.anchor = kit::Top, .pos = {270, -165}, .size = {220, 80}},
                              .font_size = 52,
                              .style = FontStyle::Bold});
    split->object().set_active(false);
    // Filled by the two calls below: the win menu's line first, then the lose menu's.
    std::vector<Ref<Text>> lines;
    const Ref<LevelSaveSystem> to(exits);
    replay_buttons(e, hud.win_menu.get(), to, lines);
    replay_buttons(e, hud.lose_menu.get(), to, lines);
    e.create_object("Ghost")->add_configured<GhostCar>([&](GhostCar& g) {
        g.split = split;
        g.line_texts = lines;
        g.dress = fit_replay_items;
    });
}

}  // namespace pitlane::scenes::race

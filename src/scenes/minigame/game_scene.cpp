#include "minigame/mini_game_autopilot.h"
#include "minigame/vx_ad.h"
#include "minigame/vx_game_manager.h"
#include "minigame/vx_streak_manager.h"
#include "minigame/vx_ui_manager.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "scenes/content/sound_bank.h"
#include "scenes/kit/widgets.h"
#include "scenes/minigame/game_parts.h"
#include "scenes/minigame/minigame_scenes.h"

namespace pitlane::scenes {
using pitlane::minigame::kAutopilotAsset;
using pitlane::minigame::MiniGameAutopilot;
using pitlane::minigame::vx_Ad;
using pitlane::minigame::vx_GameManager;
using pitlane::minigame::vx_UIManager;

using namespace minigame;

namespace minigame {

Animator* panel_animator(SceneObject* obj, Graphic* fade, float length) {
    auto* a = obj->add<Animator>();
    a->add_parameter("show", AnimatorParameterType::Bool);
    a->add_state({.name = "Hidden", .length = length});
    const Ref<Graphic> target(fade);
    a->add_state({.name = "Shown", .length = length, .sample = [target](Animator&, float t) {
                      if (target) target->set_alpha(std::min(1.0f, t));
                  }});
    a->add_transition({.from = "", .to = "Shown", .conditions = {{"show", ConditionMode::If}}});
    a->add_transition(
        {.from = "Shown", .to = "Hidden", .conditions = {{"show", ConditionMode::IfNot}}});
    return a;
}

}  // namespace minigame

namespace {

void build_managers(Engine& e, GameParts& parts) {
    SceneObject* obj = e.create_object("GameManager");
    auto* music = obj->add<AudioSource>();
    music->loop = true;
    music->play_on_awake = false;
    music->volume = 0.5f;
    auto* sfx = e.create_object("Sfx", &obj->transform())->add<AudioSource>();
    sfx->play_on_awake = false;
    auto* voice = e.create_object("Voice", &obj->transform())->add<AudioSource>();
    voice->play_on_awake = false;
    obj->add<vx_Ad>();
    AudioMixer& mixer = e.service<AudioMixer>();
    mixer.add_snapshot("Normal", {{"Master", 1.0f}, {"Lowpass", 22000.0f}});
    mixer.add_snapshot("Pause", {{"Master", 0.6f}, {"Lowpass", 900.0f}});
    parts.gm = obj->add_configured<vx_GameManager>([&](vx_GameManager& gm) {
        gm.Levels = level_table();
        // The announcer: every row has its line (the first one's plays as a run starts).
        for (size_t i = 0; i < gm.Levels.size() && i < std::size(sound::kLevelVoice); ++i) {
            gm.Levels[i].m_AudioClip = sound_clip(e, sound::kLevelVoice[i]);
        }
        gm.pointSound = clip(e, "mg_point");
        gm.progresivePointSound = clip(e, "mg_bonus");
        gm.musics = {clip(e, "mg_music")};
        gm.audioSource = music;
        gm.SfxSource = sfx;
        gm.VoiceSource = voice;
        gm.LevelMats = {parts.mats.floor, parts.mats.wall};
    });
}

}  // namespace

void build_minigame_game(Engine& e) {
    // A point, a new level and a crash each start a handful of routines and timed calls at
    // once (shakes, slow motion, the camera's dip, texts fading); their records and frames are
    // made now rather than in the middle of a run.
    e.reserve_routines(48);
    GameParts parts;
    parts.mats = make_materials();
    build_stage(e, parts);  // the player first: the manager caches its pose when created
    build_managers(e, parts);
    parts.gm->player = &parts.player->transform();
    build_obstacles(e, parts);
    parts.canvas = kit::canvas(e, {.name = "Canvas"});
    parts.ui = parts.canvas->add<vx_UIManager>();
    build_hud(e, parts);
    build_game_tutorial(e, parts);  // under the panels: a pause or a crash covers its hints
    build_start_panel(e, parts);
    build_game_over_panel(e, parts);
    build_pause_panel(e, parts);
    build_flash(e, parts);
    // Benchmarks, screenshots and --autopilot let the game play itself.
    if (e.asset(kAutopilotAsset)) {
        e.create_object("Autopilot")->add<MiniGameAutopilot>()->play_button = parts.play_button;
    }
}

}  // namespace pitlane::scenes

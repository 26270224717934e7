/*
 * Drives the overlay from bus events and from the settings methods. The first frame loads the
 * preferences, fills the score texts and opens the start panel; OnStartPlay closes that panel,
 * OnPoint updates the running score, and OnFailGame refills the texts before the game-over panel
 * appears. Delayed steps run as routines that check their references again after waiting, since a
 * panel may have gone or been reopened by then.
 */
#include "minigame/vx_ui_manager.h"

#include "minigame/vx_game_manager.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "state/key_masters.h"

namespace pitlane::minigame {

using namespace Glintcube;

namespace {

// Replaces the first "{0}" only; a pattern without one comes back unchanged.
std::string fill(std::string_view pattern, int value) {
    std::string out(pattern);
    const size_t at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, std::to_string(value));
    return out;
}

}  // namespace

void vx_UIManager::on_enable() {
    auto& bus = vx_Event::Global();
    bus.AddListener(this, &vx_UIManager::OnStartPlay);
    bus.AddListener(this, &vx_UIManager::OnFailGame);
    bus.AddListener(this, &vx_UIManager::OnPoint);
    bus.AddListener(this, &vx_UIManager::OnNewHigScore);
}

// Must mirror on_enable: the bus is global and is handed a pointer to this component, so a
// listener added there needs its removal here.
void vx_UIManager::on_disable() {
    auto& bus = vx_Event::Global();
    bus.RemoveListener(this, &vx_UIManager::OnStartPlay);
    bus.RemoveListener(this, &vx_UIManager::OnFailGame);
    bus.RemoveListener(this, &vx_UIManager::OnPoint);
    bus.RemoveListener(this, &vx_UIManager::OnNewHigScore);
}

void vx_UIManager::on_first_frame() {
    LoadPrefs();
    // Has to come before OnPlayAgain: in PickUp mode this hides ScoreUI and OnPlayAgain shows it
    // again, so the other order would leave it hidden.
    SetupScore();
    OnPlayAgain();
}

void vx_UIManager::LoadPrefs() {
    AudioMixer& mixer = engine().service<AudioMixer>();
    // A missing entry counts as sound on. For quality below, a stored 1 means LOW and a missing
    // entry means GOOD.
    audioEnable = prefs().get_int(KeyMasters::Sound, 1) == 1;
    mixer.paused = !audioEnable;
    if (AudioEnableText) AudioEnableText->set_text(audioEnable ? "ENABLE" : "DISABLE");
    quality = prefs().get_int(KeyMasters::Quality, 0) == 1;
    if (QualityText) QualityText->set_text(quality ? "LOW" : "GOOD");
    const float v = std::clamp(prefs().get_float(KeyMasters::Volume, 1.0f), 0.0f, 1.0f);
    SetVolume(v);
    // The volume has just been applied and stored, so the slider only needs to show it without
    // telling its listeners.
    if (VolumeSlider) VolumeSlider->set_value_without_notify(v);
}

// Keeps the panel active for a while after "show" is cleared, so its closing animation can be
// seen. The clip count on layer 0 is used as the number of seconds.
void vx_UIManager::deactivate_after_clips(const Ref<Animator>& anim) {
    if (!anim) return;
    const float seconds = static_cast<float>(anim->current_clip_count(0));
    start_routine(WaitForDesactive(anim, seconds));
}

// Takes the Ref by value because the routine outlives the call that started it; a reference
// parameter could dangle after the wait.
TimedRoutine vx_UIManager::WaitForDesactive(Ref<Animator> anim, float seconds) {
    co_await wait_seconds(seconds);
    // A panel shown again meanwhile ("show" set) stays.
    if (anim && !anim->get_bool("show")) anim->object().set_active(false);
}

void vx_UIManager::OnPlayAgain() {
    auto* gm = vx_GameManager::Instance(engine());
    if (BeginAnim) {
        BeginAnim->object().set_active(true);
        BeginAnim->set_bool("show", true);
    }
    if (gm && gm->m_GameMode == GameMode::PickUp && ScoreUI) ScoreUI->set_active(true);
    if (MenuAnim) {
        MenuAnim->set_bool("show", false);
        deactivate_after_clips(MenuAnim);
    }
}

// Runs on the first frame and again at each fail. The mode picks which pair of best and last score
// entries is read, so the two modes keep separate records; without a game manager nothing is
// touched.
void vx_UIManager::SetupScore() {
    auto* gm = vx_GameManager::Instance(engine());
    if (!gm) return;
    const bool pick = gm->m_GameMode == GameMode::PickUp;
    if (pick) {
        if (ScoreUI) ScoreUI->set_active(false);
        if (ScoreText) ScoreText->object().set_active(false);
    }
    // Starts invisible so that OnStartPlay can fade it in.
    if (InstructionText) InstructionText->set_alpha(0);
    if (LevelGameOverText) LevelGameOverText->set_text(std::to_string(gm->CurrentLevel()));
    if (pick) {
        if (BestScoreText)
            BestScoreText->set_text(fill("BEST SCORE\n<size=125><b>{0}</b></size>",
                                         prefs().get_int(KeyMasters::BestScore, 0)));
        if (LastScoreText)
            LastScoreText->set_text(fill("LAST SCORE\n<size=125><b>{0}</b></size>",
                                         prefs().get_int(KeyMasters::LastScore, 0)));
        if (GameOverScoreText)
            GameOverScoreText->set_text(
                fill("SCORE\n<size=200><b>{0}</b></size>", gm->GetCacheScore()));
    } else {
        if (BestScoreText)
            BestScoreText->set_text(fill("BEST SCORE\n<size=100><b>{0}</b></size>",
                                         prefs().get_int(KeyMasters::BestScoreProgresive, 0)));
        if (LastScoreText)
            LastScoreText->set_text(fill("LAST SCORE\n<size=110><b>{0}</b></size>",
                                         prefs().get_int(KeyMasters::LastScoreProgresive, 0)));
        if (GameOverScoreText)
            GameOverScoreText->set_text(
                fill("SCORE\n<size=150><b>{0}</b></size>", gm->GetCacheScore()));
    }
}

void vx_UIManager::OnStartPlay(const vx_GlobalEvents::OnStartPlay&) {
    auto* gm = vx_GameManager::Instance(engine());
    if (ScoreText) ScoreText->object().set_active(true);
    if (gm && gm->m_GameMode == GameMode::PickUp && ScoreUI) ScoreUI->set_active(true);
    // Clears the badge that an earlier run may have left on.
    if (NewHighScoreBox) NewHighScoreBox->set_active(false);
    // The fade in takes 2 seconds and HideFirstText starts at 3, so at normal speed the text
    // stands for about a second and is gone at about 4.
    if (InstructionText) InstructionText->cross_fade_color({0, 0, 0, 1}, 2, true, true);
    if (BeginAnim) {
        BeginAnim->set_bool("show", false);
        deactivate_after_clips(BeginAnim);
    }
    invoke("HideFirstText", 3, [this] { HideFirstText(); });
}

void vx_UIManager::HideFirstText() {
    if (InstructionText) InstructionText->cross_fade_alpha(0, 1, true);
}

void vx_UIManager::OnPoint(const vx_GlobalEvents::OnPoint& e) {
    if (ScoreText) ScoreText->set_text(std::to_string(e.Point));
    // Restarts from the beginning, so points in quick succession each show the effect.
    if (PointScoreAnim) PointScoreAnim->play("Point", 0, 0);
}

void vx_UIManager::OnFailGame(const vx_GlobalEvents::OnFailGame&) {
    // Fills the texts now, so the panel already holds this run's score when it appears 1.5 seconds
    // later.
    SetupScore();
    // SetupScore hides this text in PickUp mode only; this covers the other mode.
    if (ScoreText) ScoreText->object().set_active(false);
    start_routine(WaitForShowGOUI(), "WaitForShowGOUI");
}

TimedRoutine vx_UIManager::WaitForShowGOUI() {
    co_await wait_seconds(1.5);
    if (!MenuAnim) co_return;
    MenuAnim->object().set_active(true);
    MenuAnim->set_bool("show", true);
}

void vx_UIManager::OnNewHigScore(const vx_GlobalEvents::OnNewHighScore& e) {
    // Only a record reported with OnFinish set brings up the badge.
    if (!e.OnFinish) return;
    // The 3.5 seconds outlast the 1.5 of WaitForShowGOUI, so if both events come together the
    // animation starts about 2 seconds after the panel.
    start_routine(PlayAnimationDelay(NewHighScoreAnim, "show", 3.5f));
    if (NewHighScoreBox) NewHighScoreBox->set_active(true);
}

// Owns its copy of the state name, which is still needed after the first wait. The animator is
// active only while the state plays and is checked again before being switched off.
TimedRoutine vx_UIManager::PlayAnimationDelay(Ref<Animator> anim, std::string state, float delay) {
    co_await wait_seconds(delay);
    if (!anim) co_return;
    anim->object().set_active(true);
    anim->play(state, 0, 0);
    co_await wait_seconds(anim->get_current_state_info(0).length);
    if (anim) anim->object().set_active(false);
}

void vx_UIManager::ChangePauseWindow(int id) {
    if (PMWindows) PMWindows->play("change", 0, 0);
    start_routine(WaitActiveInArray(id));
}

TimedRoutine vx_UIManager::WaitActiveInArray(int id) {
    // Real time, because a wait in game time would not end while the clock is stopped. The pages
    // swap 0.2 seconds into the "change" animation.
    co_await wait_real_seconds(0.2);
    // Closing every page first leaves at most one open; an id outside the list, such as -1, closes
    // them all.
    for (auto& w : PauseWindows) {
        if (w) w->set_active(false);
    }
    if (id >= 0 && id < static_cast<int>(PauseWindows.size()) &&
        PauseWindows[static_cast<size_t>(id)]) {
        PauseWindows[static_cast<size_t>(id)]->set_active(true);
    }
}

void vx_UIManager::SetQuality() {
    // True means the low setting, which is why the label reads "LOW" and 1 is stored, matching
    // LoadPrefs.
    quality = !quality;
    if (auto* gm = vx_GameManager::Instance(engine())) gm->ChangeQualityGame(quality);
    if (QualityText) QualityText->set_text(quality ? "LOW" : "GOOD");
    prefs().set_int(KeyMasters::Quality, quality ? 1 : 0);
}

void vx_UIManager::SetAudioEnable() {
    audioEnable = !audioEnable;
    engine().service<AudioMixer>().paused = !audioEnable;
    if (AudioEnableText) AudioEnableText->set_text(audioEnable ? "ENABLE" : "DISABLE");
    prefs().set_int(KeyMasters::Sound, audioEnable ? 1 : 0);
}

void vx_UIManager::SetVolume(float v) {
    // Keeps both the mixer and the stored value within 0 to 1: 1.4 is applied and saved as 1.
    v = std::clamp(v, 0.0f, 1.0f);
    engine().service<AudioMixer>().volume = v;
    prefs().set_float(KeyMasters::Volume, v);
}

}  // namespace pitlane::minigame

/*
 * Runs the mini-game from settings to score. StartGame opens a run, points arrive through
 * set_point or, in Free mode, through the ProgresiveScore timer and SetProgresivePoint, and
 * crossing a level's threshold moves lastLevel on and calls OnSpeedLevel. GameOver takes the
 * picture, stores the scores and then calls Reset, in that order, since Reset wipes the points.
 * isGameOver gates the scoring effects and is true outside a run. lastLevel indexes Levels
 * throughout, so its bounds rest on HaveMoreLevels being asked before each step.
 */
#include "minigame/vx_game_manager.h"

#include <filesystem>
#include <system_error>

#include "minigame/vx_ad.h"
#include "minigame/vx_changer_manager.h"
#include "minigame/vx_global_events.h"
#include "minigame/vx_shaker.h"
#include "minigame/vx_showwave.h"
#include "minigame/vx_slow_motion.h"
#include "minigame/vx_stylish.h"
#include "minigame/vx_utils.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/core/screen_png.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/links/link_opener.h"
#include "state/key_masters.h"
#include "state/names.h"

namespace pitlane::minigame {

using namespace Glintcube;

namespace {

// Pads with zeros to a fixed width: 420 becomes 000420.
std::string six_digits(int v) {
    return format::zero_padded(v, 6);
}

}  // namespace

// ---- life ----

void vx_GameManager::on_instance_create() {
    // No run is on until StartGame clears this, so points set earlier cause no sound or level
    // change.
    isGameOver = true;
    LoadSettings();
    // Has to come before PlayRandomMusic, which gives up without a source.
    if (!audioSource) audioSource = object().get<AudioSource>();
    Ad = engine().find_object_of_type<vx_Ad>();
    engine().set_target_frame_rate(60);
    PlayRandomMusic();
    snapshot(PauseSnap, 1);
    engine().service<RenderSettings>().set_ambient_light(Color::white());
    if (FilledScoreImg) FilledScoreImg->set_fill_amount(0);
    if (LevelText) LevelText->set_alpha(0);
    if (SubLevelText) SubLevelText->set_alpha(0);
    if (player) {
        // Taken before any run moves the player; Reset puts the position back from here.
        CacheDefaultPlayerScale = player->local_scale();
        cacheDeafultPlayerPosition = player->local_position();
    }
}

void vx_GameManager::on_frame() {
    // Once this has run in a frame, prevRealTime holds the previous frame's time, which deltaTime
    // subtracts while the time scale is 0.
    prevRealTime = thisRealTime;
    thisRealTime = static_cast<float>(time().unscaled_time);
    ScrollLevel();
    if (input().key_down(Key::Escape)) Pause();
}

void vx_GameManager::on_disable() {
    if (m_GameMode == GameMode::Free) cancel_invoke("ProgresiveScore");
}

float vx_GameManager::deltaTime() const {
    // Divides the time scale back out: 0.002 s at scale 0.1 gives 0.02 s. At scale 0 that division
    // is impossible, so the real clock is used instead.
    if (time().time_scale > 0) return time().delta_time / time().time_scale;
    return static_cast<float>(time().unscaled_time) - prevRealTime;
}

// ---- settings and sound ----

bool vx_GameManager::sound_on() const {
    return prefs().get_int(KeyMasters::Sound, 1) == 1;
}

void vx_GameManager::snapshot(const std::string& name, float seconds) {
    AudioMixer& mixer = engine().service<AudioMixer>();
    // A name the mixer does not know is skipped, leaving the current mix as it is.
    if (mixer.find_snapshot(name).valid()) mixer.transition_to(name, seconds);
}

void vx_GameManager::LoadSettings() {
    const int mode = prefs().get_int(KeyMasters::GameMode, 1);
    // Only a stored 2 selects Free; any other value, or none, means PickUp.
    m_GameMode = mode == 2 ? GameMode::Free : GameMode::PickUp;
    LowSettings = prefs().get_int(KeyMasters::Quality, 1) == 1;
    AudioMixer& mixer = engine().service<AudioMixer>();
    mixer.volume = std::clamp(prefs().get_float(KeyMasters::Volume, 1.0f), 0.0f, 1.0f);
    // Comes after the stored volume is read and changes the mixer only, so the player's volume
    // setting survives muting.
    if (!sound_on()) mixer.volume = 0;
    ChangeQualityGame(LowSettings);
    for (auto& o : GameModeScore) {
        if (o) o->set_active(false);
    }
    // Mode value 1 shows entry 0. A value of 0 would wrap to a huge index and fail the bounds
    // check.
    const size_t i = static_cast<size_t>(static_cast<int>(m_GameMode) - 1);
    if (i < GameModeScore.size() && GameModeScore[i]) GameModeScore[i]->set_active(true);
}

void vx_GameManager::ChangeQualityGame(bool low) {
    LowSettings = low;
    RenderSettings& rs = engine().service<RenderSettings>();
    rs.anisotropic_filtering = !low;
    rs.anti_aliasing = low ? 0 : (vx_Utils::IsMobile ? 1 : 3);
    rs.texture_mip_limit = low ? 2 : 0;
    rs.fog = !low;
}

void vx_GameManager::PlayRandomMusic() {
    if (prefs().get_int(KeyMasters::Sound, 1) == 0 || musics.empty() || !audioSource) return;
    audioSource->clip =
        musics[static_cast<size_t>(engine().random().range(0, static_cast<int>(musics.size())))];
    audioSource->play();
}

void vx_GameManager::play_voice(const std::shared_ptr<AudioClip>& clip) {
    if (!clip || !VoiceSource) return;
    VoiceSource->clip = clip;
    VoiceSource->play_delayed(1);
}

// ---- score ----

void vx_GameManager::set_point(int value) {
    // Takes the new total, not an increment. The total is stored even outside a run, but the
    // effects and the level check are left out then.
    _point = value;
    CacheScore = value;
    if (isGameOver) return;
    vx_GlobalEvents::OnPoint{value};
    SetPoint();
}

void vx_GameManager::SetPoint() {
    if (sound_on() && SfxSource && pointSound) SfxSource->play_one_shot(pointSound);
    // Counts calls, not points: a jump from 4 to 7 adds one here.
    PointByLevel += 1;
    // Multiplying first keeps the integer division useful: 3 of 7 gives 42 percent, where 3 / 7
    // would give 0. A zero target leaves the bar empty.
    const int percent = NextScoreByLevel != 0 ? PointByLevel * 100 / NextScoreByLevel : 0;
    if (FilledScoreImg) FilledScoreImg->set_fill_amount(static_cast<float>(percent) / 100.0f);
    if (auto* w = vx_Showwave::Instance(engine())) w->Play("middle", Color::black());
    // The order matters: HaveMoreLevels guards the index that isNewLevel uses, and isNewLevel
    // itself advances lastLevel.
    if (HaveMoreLevels() && isNewLevel()) OnSpeedLevel();
    if (auto* s = vx_Shaker::Instance(engine())) s->Do(m_GameMode == GameMode::PickUp ? 4 : 0);
}

bool vx_GameManager::HaveMoreLevels() const {
    // The size is cast before the subtraction, so an empty list gives -1 and the answer is no,
    // rather than a wrapped huge number.
    return lastLevel < static_cast<int>(Levels.size()) - 1;
}

bool vx_GameManager::isNewLevel() {
    // PointsNeeded must be exceeded, not just met: with 10, the step comes at 11. One call moves
    // up one level at most.
    if (Levels[static_cast<size_t>(lastLevel)].PointsNeeded < point()) {
        ++lastLevel;
        return true;
    }
    return false;
}

void vx_GameManager::OnSpeedLevel() {
    const vx_LevelInfo& level = Levels[static_cast<size_t>(lastLevel)];
    // The max keeps a level with a smaller ObstaclesLevel from lowering the value already reached.
    currentObstacleLevel = std::max(currentObstacleLevel, level.ObstaclesLevel);
    ShowLevelText(3);
    if (auto* slow = vx_SlowMotion::Instance(engine())) slow->DoSlow(2, 0.1f, true);
    if (m_GameMode == GameMode::PickUp) {
        PointByLevel = 0;
        // The bar now spans just this level: thresholds of 10 and then 25 give 15 points to fill
        // it. lastLevel has already been advanced by the caller.
        NextScoreByLevel = GetNextScoreNeeded() - GetLastScoreNeeded();
    }
    if (level.isNewLevel) {
        // Only levels flagged isNewLevel change the style, so the style number can lag behind
        // lastLevel.
        ++CurrentCompleteLevel;
        if (auto* st = vx_Stylish::Instance(engine())) st->ChangeStyle(CurrentCompleteLevel);
    }
    play_voice(level.m_AudioClip);
}

int vx_GameManager::GetNextScoreNeeded() const {
    return Levels[static_cast<size_t>(lastLevel)].PointsNeeded;
}

int vx_GameManager::GetLastScoreNeeded() const {
    // On level 0 this equals GetNextScoreNeeded and their difference would be 0, which is why
    // StartGame uses the next threshold alone. Levels must not be empty.
    return lastLevel <= 0 ? Levels[0].PointsNeeded
                          : Levels[static_cast<size_t>(lastLevel - 1)].PointsNeeded;
}

int vx_GameManager::GetLevelSpeed() const {
    if (Levels.empty()) return 0;
    switch (m_GameMode) {
        case GameMode::PickUp: {
            int speed = Levels[0].Speed;
            for (const vx_LevelInfo& l : Levels) {
                // The last match in list order wins, so the list has to be sorted by PointsNeeded.
                // With thresholds 0, 10, 20 and speeds 3, 5, 7, a score of 15 gives 5.
                if (l.PointsNeeded < point()) speed = l.Speed;
            }
            return speed;
        }
        case GameMode::Free:
            return Levels[static_cast<size_t>(lastLevel)].Speed;
    }
    return Levels[0].Speed;
}

void vx_GameManager::ProgresiveScore() {
    // The timer ends itself if the mode is no longer Free.
    if (m_GameMode != GameMode::Free) {
        cancel_invoke("ProgresiveScore");
        return;
    }
    progresiveScore +=
        static_cast<int>(engine().random().range(PerSecondPoints.x, PerSecondPoints.y));
    if (ProgresiveScoreText) ProgresiveScoreText->set_text(six_digits(progresiveScore));
    CalculateProgresiveLevel();
}

void vx_GameManager::CalculateProgresiveLevel() {
    // Only the timer calls this, so a bonus from SetProgresivePoint that crosses a threshold takes
    // effect at the next tick. Each tick climbs one level at most.
    if (HaveMoreLevels() &&
        Levels[static_cast<size_t>(lastLevel)].ProgresiveNeeded < progresiveScore) {
        ++lastLevel;
        OnSpeedLevel();
    }
}

void vx_GameManager::SetProgresivePoint(int points) {
    if (isGameOver) return;
    if (sound_on() && SfxSource && progresivePointSound) {
        SfxSource->play_one_shot(progresivePointSound);
    }
    // Adds an increment, unlike set_point, which replaces the total.
    progresiveScore += points;
    const std::string text = six_digits(progresiveScore);
    if (ProgresiveScoreText) ProgresiveScoreText->set_text(text);
    if (auto* s = vx_Shaker::Instance(engine())) s->Do(0);
    if (ScorePAnim) {
        if (auto* t = ScorePAnim->object().get<Text>()) t->set_text(text);
        ScorePAnim->play("point", 0, 0);
    }
    if (auto* w = vx_Showwave::Instance(engine())) w->Play("little", Color::black());
}

// ---- level text and scrolling ----

void vx_GameManager::ShowLevelText(float hideIn) {
    if (Levels.empty()) return;
    const vx_LevelInfo& level = Levels[static_cast<size_t>(lastLevel)];
    if (level.SubName.empty()) {
        if (LevelText) {
            LevelText->cross_fade_alpha(1, 2, true);
            LevelText->set_text(level.Name);
        }
        // Fades out a sub-name that an earlier level may have left on show.
        if (SubLevelText) SubLevelText->cross_fade_alpha(0, 2, true);
    } else {
        if (LevelText) {
            LevelText->set_text(level.Name);
            LevelText->cross_fade_alpha(1, 1.5f, true);
        }
        if (SubLevelText) {
            SubLevelText->set_text(level.SubName);
            SubLevelText->cross_fade_alpha(1, 2, true);
        }
    }
    invoke("HideLevelText", hideIn, [this] { HideLevelText(); });
}

void vx_GameManager::HideLevelText() {
    if (LevelText) LevelText->cross_fade_alpha(0, 2, true);
    if (SubLevelText) SubLevelText->cross_fade_alpha(0, 1.5f, true);
}

void vx_GameManager::ScrollLevel() {
    // Worked out from the scaled clock, so the texture stands still while the time scale is 0. At
    // 3 s and speed 2 the offset is -6.
    const float offset = -static_cast<float>(time().time * GetLevelSpeed());
    for (auto& m : LevelMats) {
        if (m) m->set_texture_offset("_MainTex", {0, offset});
    }
}

// ---- a run ----

void vx_GameManager::StartGame() {
    snapshot(NormalSnap, 1.5f);
    if (player) player->object().set_active(true);
    vx_Event::Global().DispatchEvent(vx_GlobalEvents::OnStartPlay{});
    // Each run starts on the Down face, whichever face the last one ended on; this counts as
    // neither a flip nor a smooth move.
    if (auto* cm = vx_ChangerManager::Instance(engine()))
        cm->Change(LevelSides::Down, false, false);
    // lastLevel is not cleared here; the Reset at the end of the previous run did that.
    // progresiveScore is cleared only here, so it keeps its final value between runs.
    _point = 0;
    PointByLevel = 0;
    progresiveScore = 0;
    if (!Levels.empty()) play_voice(Levels[0].m_AudioClip);
    if (m_GameMode == GameMode::Free) {
        invoke_repeating("ProgresiveScore", 1, RateTimeScore, [this] { ProgresiveScore(); });
    } else if (m_GameMode == GameMode::PickUp && !Levels.empty()) {
        // The first level's bar runs from zero, so its threshold is the whole span.
        NextScoreByLevel = GetNextScoreNeeded();
    }
    vx_GlobalEvents::OnPoint{0};
    isGameOver = false;
    if (auto* st = vx_Stylish::Instance(engine())) st->ChangeStyle(0);
    ++PlayTimes;
    ShowLevelText(1.5f);
    stop_routine("TakeScreenShot");
    // A routine that is stopped never reaches its own clearing of this flag, and ShareScreenshot
    // refuses while it is set.
    takeInProgress = false;
}

void vx_GameManager::Pause() {
    isPause = !isPause;
    vx_GlobalEvents::OnPause{isPause};
    if (isPause) {
        snapshot(PauseSnap, 0.01f);
        if (PauseAnim) {
            PauseAnim->object().set_active(true);
            PauseAnim->set_bool("show", true);
        }
    } else {
        if (PauseAnim) PauseAnim->set_bool("show", false);
        // The window stays active for its closing animation. The routine's wait begins before the
        // time scale returns to 1 at the end of this method.
        if (object().active_in_hierarchy()) start_routine(ClosePauseWindow(), "ClosePauseWindow");
        snapshot(NormalSnap, 1.5f);
    }
    engine().set_time_scale(isPause ? 0 : 1);
}

TimedRoutine vx_GameManager::ClosePauseWindow() {
    if (!PauseAnim) co_return;
    co_await wait_seconds(PauseAnim->get_current_state_info(0).length);
    // The player may have paused again during the wait, and then the window must stay.
    if (PauseAnim && !isPause) PauseAnim->object().set_active(false);
}

void vx_GameManager::GameOver() {
    // A second call in the same run would store the scores again and count another try for the
    // advert.
    if (isGameOver) return;
    stop_all_routines();
    // Pause is a toggle, so this call resumes: it sets the time scale back to 1. The next line
    // then hides the window at once instead of waiting for its closing animation.
    if (isPause) Pause();
    if (PauseAnim) PauseAnim->object().set_active(false);
    isGameOver = true;
    // The picture is drawn now, so it comes before anything of the game over shows (the flash).
    if (ScreenShotImage) ScreenShotImage->object().set_active(false);
    if (object().active_in_hierarchy()) start_routine(TakeScreenShot(), "TakeScreenShot");
    // Must run before Reset, which sets the points to 0.
    SetScores();
    if (auto* w = vx_Showwave::Instance(engine())) {
        w->Play("full", Color::white(), vx_Showwave::Type::Full);
    }
    if (m_GameMode == GameMode::Free) cancel_invoke("ProgresiveScore");
    snapshot(PauseSnap, 1);
    vx_GlobalEvents::OnFailGame{};
    if (auto* s = vx_Shaker::Instance(engine())) s->Do(1);
    if (Ad) Ad->SetTry();
    Reset();
}

void vx_GameManager::Reset() {
    if (FilledScoreImg) FilledScoreImg->set_fill_amount(0);
    // The next run relies on these zeros, as StartGame reads the first threshold and shows the
    // level text through lastLevel.
    lastLevel = 0;
    _point = 0;
    PointByLevel = 0;
    CurrentCompleteLevel = 0;
    if (player) player->set_local_position(cacheDeafultPlayerPosition);
}

void vx_GameManager::SetScores() {
    const bool pick = m_GameMode == GameMode::PickUp;
    const int s = pick ? point() : progresiveScore;
    const std::string_view last_key =
        pick ? KeyMasters::LastScore : KeyMasters::LastScoreProgresive;
    const std::string_view best_key =
        pick ? KeyMasters::BestScore : KeyMasters::BestScoreProgresive;
    CacheScore = s;
    // The key gets the previous run's score of this visit, so the second run's panel shows the
    // first run; the first run leaves the last visit's value for its own panel.
    if (PlayTimes > 1) prefs().set_int(last_key, CacheLastScore);
    CacheLastScore = s;
    // An equal score is no new best, and a missing key counts as 0, so a run of 0 never becomes
    // one.
    if (prefs().get_int(best_key, 0) < s) OnNewHighScore();
    prefs().flush();
}

void vx_GameManager::OnNewHighScore() {
    const bool pick = m_GameMode == GameMode::PickUp;
    // Makes no comparison of its own; SetScores has done it, and the points must not have been
    // reset yet.
    prefs().set_int(pick ? KeyMasters::BestScore : KeyMasters::BestScoreProgresive,
                    pick ? point() : progresiveScore);
    vx_GlobalEvents::OnNewHighScore{true};
}

// ---- the picture of the crash ----

// Taken at once and drawn afresh: the crash itself (no flash yet, no game-over panel with its
// empty picture frame over it), without the advert banner that sits over the game.
TimedRoutine vx_GameManager::TakeScreenShot() {
    // Nothing below suspends, so the routine finishes in one go once it runs. If the capture
    // fails, the previous picture stays cached and the frame stays hidden.
    takeInProgress = true;
    ScreenImage shot;
    if (engine().capture_game_picture(shot)) {
        // Texture rows run from the bottom up.
        auto tex =
            std::make_shared<Texture>("ScreenShot", shot.width, shot.height, TextureFormat::RGB8);
        tex->mipmaps = true;
        std::vector<uint8_t> rgb(static_cast<size_t>(shot.width) * shot.height * 3);
        for (int y = 0; y < shot.height; ++y) {
            // Flips the rows and drops alpha: at height 4, texture row 0 comes from picture row 3,
            // four bytes per pixel in and three out.
            const uint8_t* src =
                &shot.rgba[static_cast<size_t>(shot.height - 1 - y) * shot.width * 4];
            uint8_t* dst = &rgb[static_cast<size_t>(y) * shot.width * 3];
            for (int x = 0; x < shot.width; ++x) {
                dst[x * 3 + 0] = src[x * 4 + 0];
                dst[x * 3 + 1] = src[x * 4 + 1];
                dst[x * 3 + 2] = src[x * 4 + 2];
            }
        }
        tex->set_pixels(std::move(rgb));
        // Kept apart from the image's sprite, because ShareScreenshot reads its pixels later.
        cacheScreenShot = tex;
        if (ScreenShotImage) {
            ScreenShotImage->set_sprite(Sprite{
                .name = "ScreenShot", .texture = tex, .rect = {0, 0, 1, 1}, .pivot = {0.5f, 0.5f}});
            ScreenShotImage->object().set_active(true);
            ScreenShotImage->set_alpha(0);
            ScreenShotImage->cross_fade_alpha(1, 0.5f, true);
        }
    }
    takeInProgress = false;
    co_return;
}

void vx_GameManager::ShareScreenshot() {
    if (takeInProgress) return;
    if (!cacheScreenShot) {
        log_info("There is no picture of the last run to share yet");
        return;
    }
    const auto& folder = engine().config().data_dir;
    if (!folder) {
        log_error("Cannot save " + std::string(kScreenshotFile) + ": the game has no data folder");
        return;
    }
    std::error_code ec;
    // The error_code form does not throw, and an existing folder is no error. If the folder cannot
    // be made, the write below has to report it.
    std::filesystem::create_directories(*folder, ec);
    path = (*folder / kScreenshotFile).string();
    // Back to rows from the top, as a screen picture.
    ScreenImage img;
    img.width = cacheScreenShot->width;
    img.height = cacheScreenShot->height;
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    const auto& px = cacheScreenShot->pixels();
    for (int y = 0; y < img.height; ++y) {
        // Undoes the flip of TakeScreenShot and relies on its three bytes per pixel: for a 2 by 3
        // picture, output row 0 starts at byte 12.
        const uint8_t* src = &px[static_cast<size_t>(img.height - 1 - y) * img.width * 3];
        uint8_t* dst = &img.rgba[static_cast<size_t>(y) * img.width * 4];
        for (int x = 0; x < img.width; ++x) {
            dst[x * 4 + 0] = src[x * 3 + 0];
            dst[x * 4 + 1] = src[x * 3 + 1];
            dst[x * 4 + 2] = src[x * 3 + 2];
            // The texture holds no alpha, so each pixel is made opaque.
            dst[x * 4 + 3] = 255;
        }
    }
    // The file is opened only after a successful write.
    if (!write_png(path, img)) return;
    engine().service<links::LinkOpener>().open_file(path);
    log_info(std::string("File exits: ") + (std::filesystem::exists(path, ec) ? "True" : "False") +
             " --- " + path);
}

void vx_GameManager::Quit() {
    // Leaves for the menu scene; the process keeps running.
    engine().load_scene(names::kMenuScene);
}

}  // namespace pitlane::minigame

// vx_GameManager: runs the mini-game in its scene. Starts a run, counts the score (pick-ups in
// the PickUp mode, a growing six-digit score in the Free mode), speeds the tunnel up level by
// level, pauses, ends the run on a crash, keeps the last and best scores in the saved keys,
// draws a picture of the crash (without the advert banner over the game) and shares it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "minigame/singleton.h"
#include "minigame/vx_level_info.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/render/render.h"

namespace pitlane {
class Text;
class Image;
class Animator;
}  // namespace pitlane
namespace pitlane::minigame {

class vx_Ad;

class vx_GameManager : public Singleton<vx_GameManager> {
  public:
    static constexpr const char* kClassName = "vx_GameManager";
    static constexpr const char* kScreenshotFile = "MyRecordImage.png";

    // Settings (filled by the scene)
    std::vector<vx_LevelInfo> Levels;  // must not be empty
    float RateTimeScore = 0.25f;       // seconds between progressive ticks
    Vec2 PerSecondPoints{3, 7};        // points per progressive tick
    std::shared_ptr<AudioClip> pointSound;
    std::shared_ptr<AudioClip> progresivePointSound;
    std::vector<std::shared_ptr<AudioClip>> musics;
    std::string NormalSnap = "Normal";
    std::string PauseSnap = "Pause";
    std::vector<std::shared_ptr<Material>> LevelMats;  // their "_MainTex" scrolls
    std::string path;

    // Wiring (references the scene sets)
    Ref<AudioSource> audioSource;  // music, on the manager's object
    Ref<AudioSource> SfxSource;
    Ref<AudioSource> VoiceSource;
    Ref<Transform> player;
    Ref<Text> LevelText;
    Ref<Text> SubLevelText;
    Ref<Text> ProgresiveScoreText;
    Ref<Image> ScreenShotImage;
    Ref<Image> FilledScoreImg;
    std::vector<Ref<SceneObject>> GameModeScore;  // index mode - 1
    Ref<Animator> ScorePAnim;                     // its object carries a Text
    Ref<Animator> PauseAnim;

    // State (written by this component; read by tests)
    GameMode m_GameMode = GameMode::PickUp;
    Vec3 CacheDefaultPlayerScale{1, 1, 1};
    Vec3 cacheDeafultPlayerPosition{0, 0, 0};
    int _point = 0;
    int PointByLevel = 0;
    int NextScoreByLevel = 0;
    float prevRealTime = 0;
    float thisRealTime = 0;
    int CacheLastScore = 0;
    int CacheScore = 0;
    int PlayTimes = 0;
    int currentObstacleLevel = 0;
    int progresiveScore = 0;
    int CurrentCompleteLevel = 0;
    bool isPause = false;
    std::shared_ptr<Texture> cacheScreenShot;
    bool LowSettings = true;
    Ref<vx_Ad> Ad;
    bool isGameOver = true;
    int lastLevel = 0;
    bool takeInProgress = false;

    int point() const { return _point; }
    void set_point(int value);
    int ScrollSpeed() const { return GetLevelSpeed(); }
    bool HaveMoreLevels() const;
    int GetCurrentObstacleLevel() const { return currentObstacleLevel; }
    int GetCacheScore() const { return CacheScore; }
    int CurrentLevel() const { return lastLevel + 1; }
    float deltaTime() const;

    void StartGame();
    void Pause();
    void GameOver();
    void ShareScreenshot();
    void Quit();
    void SetProgresivePoint(int points);
    void ShowLevelText(float hideIn);
    void HideLevelText();
    void ChangeQualityGame(bool low);
    int GetLevelSpeed() const;
    int GetNextScoreNeeded() const;
    int GetLastScoreNeeded() const;

    std::string type_name() const override { return kClassName; }

  protected:
    void on_instance_create() override;
    void on_frame() override;
    void on_disable() override;

  private:
    void LoadSettings();
    void PlayRandomMusic();
    void SetPoint();
    bool isNewLevel();
    void OnSpeedLevel();
    void OnNewHighScore();
    void SetScores();
    void Reset();
    void ProgresiveScore();
    void CalculateProgresiveLevel();
    void ScrollLevel();
    TimedRoutine TakeScreenShot();
    TimedRoutine ClosePauseWindow();
    bool sound_on() const;
    void snapshot(const std::string& name, float seconds);
    void play_voice(const std::shared_ptr<AudioClip>& clip);
};

}  // namespace pitlane::minigame

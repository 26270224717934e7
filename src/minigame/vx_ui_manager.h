// vx_UIManager: the game scene's overlay. The start panel, the running score, the game-over
// panel (score, best, last, level) with its new-best badge, the pause pages and the in-game
// quality, sound and volume settings.
#pragma once

#include <vector>

#include "minigame/vx_global_events.h"
#include "platform/engine/core/object.h"

namespace pitlane {
class Text;
class Slider;
class Animator;
}  // namespace pitlane

namespace pitlane::minigame {

class vx_UIManager : public Component {
  public:
    // Wiring (references the scene sets)
    Ref<Text> ScoreText;
    Ref<Text> LastScoreText;
    Ref<Text> BestScoreText;
    Ref<Text> GameOverScoreText;
    Ref<Text> InstructionText;
    Ref<Text> FlipText;
    Ref<Text> LevelGameOverText;
    Ref<Text> QualityText;
    Ref<Text> AudioEnableText;
    Ref<Text> TapInitText;
    Ref<Slider> VolumeSlider;
    Ref<Animator> MenuAnim;   // the game-over panel
    Ref<Animator> BeginAnim;  // the start panel
    Ref<Animator> NewHighScoreAnim;
    Ref<Animator> PointScoreAnim;
    Ref<Animator> PMWindows;
    Ref<SceneObject> NewHighScoreBox;
    Ref<SceneObject> ScoreUI;
    std::vector<Ref<SceneObject>> PauseWindows;
    std::vector<Ref<SceneObject>> PlayServiceGo;

    // State (written by this component; read by tests)
    bool quality = false;
    bool audioEnable = true;

    void OnStartPlay(const Glintcube::vx_GlobalEvents::OnStartPlay&);
    void OnFailGame(const Glintcube::vx_GlobalEvents::OnFailGame&);
    void OnPoint(const Glintcube::vx_GlobalEvents::OnPoint& e);
    void OnNewHigScore(const Glintcube::vx_GlobalEvents::OnNewHighScore& e);
    void OnPlayAgain();
    void ChangePauseWindow(int id);
    void SetQuality();
    void SetAudioEnable();
    void SetVolume(float v);

    std::string type_name() const override { return "vx_UIManager"; }

  protected:
    void on_enable() override;
    void on_disable() override;
    void on_first_frame() override;

  private:
    void LoadPrefs();
    void SetupScore();
    void HideFirstText();
    TimedRoutine PlayAnimationDelay(Ref<Animator> anim, std::string state, float delay);
    TimedRoutine WaitActiveInArray(int id);
    TimedRoutine WaitForShowGOUI();
    TimedRoutine WaitForDesactive(Ref<Animator> anim, float seconds);
    void deactivate_after_clips(const Ref<Animator>& anim);
};

}  // namespace pitlane::minigame

// vx_MenuManager: the mini-game's title menu. A carousel of entries (play, options, credits,
// info, quit), the mode choice, the quality / sound / volume settings, the store and social
// links, and the start of the game scene behind a loading animation.
#pragma once

#include <string>
#include <vector>

#include "minigame/singleton.h"
#include "state/names.h"

namespace pitlane {
class Text;
class Animator;
class Button;
class Slider;
}  // namespace pitlane

namespace pitlane::minigame {

enum class MenuStates : int32_t { PLAY = 0, OPTIONS = 1, CREDITS = 2, INFO = 3, QUIT = 4 };

class vx_MenuManager : public Singleton<vx_MenuManager> {
  public:
    static constexpr const char* kClassName = "vx_MenuManager";
    // Settings (filled by the scene)
    std::vector<std::string> MenuNames;
    std::string StoreAddress;   // RateApp
    std::string SocialAddress;  // FollowFacebook
    std::string GameScene = std::string(names::kGameScene);

    // Wiring (references the scene sets)
    std::vector<Ref<SceneObject>> Menus;  // 1 options, 2 credits, 3 info, 4 quit
    Ref<Text> MenuNameText;
    Ref<Text> QualityText;
    Ref<Text> AudioText;
    Ref<Animator> LoadAnimator;
    Ref<Animator> ButtonSelectAnim;
    std::vector<Ref<Button>> GameModesButtons;
    std::vector<Ref<SceneObject>> PlayServiceGO;
    Ref<SceneObject> GameModeUI;
    Ref<Slider> VolumeSlider;
    Ref<Text> NonSelectGMText;

    // State (written by this component; read by tests)
    int CurrentMenu = 0;
    bool GMSelect = false;
    bool loading = false;  // the game scene is on its way; further presses wait

    void ChangeMenu(bool forward);
    void LoadOption();
    void SelectGameModeButton(Button* b);
    void SelectGameMode(int id);
    void CloseSelectGM();
    void ActiveMenu(int id);
    void RateApp();
    void FollowFacebook();
    void LoadScene();
    void ChangeQuality(bool low);
    void ChangeAudio(bool on);
    void Volume(float v);
    void Quit();

    std::string type_name() const override { return kClassName; }

  protected:
    void on_instance_create() override;

  private:
    void LoadPrefabs();
    void ChangeButtonText();
    TimedRoutine WaitToLoad();
};

}  // namespace pitlane::minigame

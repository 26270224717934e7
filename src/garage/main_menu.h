// MainMenu: the showroom of the garage. It makes one showroom copy of every catalogue car when
// the scene opens, shows one at a time, buys and selects cars, asks for a nickname on the first
// start, and starts the loading of a level scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_service.h"

namespace pitlane {
class T_Money;
class VehicleController;
}  // namespace pitlane

namespace pitlane::garage {

class MainMenu : public Component {
  public:
    static inline Ref<MainMenu> _instance;

    // Settings (filled by the scene)
    int modeIndex = 0;  // declared; nothing reads it
    // The ad manager's rewarded advert (reward kind 0 pays 5000); set by the scene. Empty: no
    // ad manager in this build, and the button does nothing.
    std::function<void(int reward_kind)> showRewardedAd;

    // Wiring (references the scene sets)
    Ref<SceneObject> carSpawnLocation;  // setting: where the copies stand
    Ref<SceneObject> loadingScreen;     // setting: shown while a level loads
    Ref<Slider> loadingBar;             // setting: the load's progress
    std::vector<Ref<VehicleController>> currentCarControllers;  // declared; nothing reads it
    Ref<SceneObject> buyCarButton;                              // setting: BUY, for a car not owned
    Ref<ParticleSystem> particlebuyEffect;           // setting: one second after a purchase
    Ref<Text> carPrice;                              // setting: price label, car not owned
    Ref<SceneObject> selectCarButton;                // setting: SELECT, for an owned car
    Ref<SceneObject> modCarPanel;                    // setting: ways into upgrades, tuning, items
    Ref<Text> vehicleNameText;                       // setting, optional: the car's name
    Ref<SceneObject> nicknamePanel;                  // setting: asks for a nickname
    Ref<InputField> nicknameInput;                   // setting: where it is typed
    Ref<Button> submitButton;                        // setting: the panel's confirm button
    Ref<Text> usernametext;                          // setting: shows the nickname
    Ref<Slider> scrollbar1, scrollbar2, scrollbar3;  // setting: the three display sliders
    Ref<AudioSource> mainMenuSoundtrack;             // declared; nothing reads it

    // State (written by this component; read by tests)
    std::vector<Ref<SceneObject>> createdCars;  // one showroom copy per catalogue entry
    Ref<VehicleController> currentCar;          // the car on show
    Ref<T_Money> tMoney;                        // on this object
    int carIndex = 0;                           // the car on show
    std::shared_ptr<SceneLoad> async;           // the load SelectScene started
    Ref<SceneObject> playerDriving;             // the object tagged "playerDriving"
    std::string playerNickname;                 // the nickname last saved here

    // The live showroom, found in the scene on first use.
    static MainMenu* Instance(Engine& engine);

    void CreateCars();
    void SpawnCar();
    void SaveNickname();
    void SelectCar();
    TimedRoutine PlayBuyEffect();
    void BuyCar();
    void PositiveCarIndex();
    void NegativeCarIndex();
    void SelectScene(int levelIndex);
    void showRewarded5000();
    void QuitGame();

    // The longest nickname shown in full; a longer stored one shows cut with "…".
    static constexpr int kShownNicknameLength = 20;
    // A stored nickname as the label shows it: control characters dropped, long ones cut.
    static std::string ShownNickname(const std::string& stored);

    std::string type_name() const override { return "MainMenu"; }

  protected:
    void on_create() override;
    void on_frame() override;
    void on_destroy() override;

  private:
    int car_count() const { return static_cast<int>(createdCars.size()); }
};

}  // namespace pitlane::garage

// GameManager: one per level scene. Once the scene is up it takes down the loading screen,
// finds the game-over, pause and finish panels, labels the race HUD with the level, shrinks the
// free-drive tank to a thirteenth and shows an interstitial; in free drive it ends the game
// when the fuel runs out.
#pragma once

#include "platform/engine/core/object.h"
#include "race/game_type.h"

namespace pitlane {
class VehicleController;
}  // namespace pitlane

namespace pitlane::race {

class GameManager : public Component {
  public:
    static inline Ref<GameManager> instance;

    // Settings (filled by the scene)
    GameType gametype = GameType::Parking;

    // State (written by this component; read by tests)
    Ref<SceneObject> GameOverPanel;        // tagged "GameOverPanel"
    Ref<SceneObject> PausePanel;           // tagged "PausePanel"
    Ref<SceneObject> FinishPanel;          // tagged "FinishPanel"
    Ref<VehicleController> targetVehicle;  // the player's car, in free drive
    bool fuelbool = true;                  // until the fuel-out game over was shown once

    // The free-drive tank holds this fraction of the car's own.
    static constexpr float kFreeDriveTankDivisor = 13;
    // What the fuel-out panel shows on top of the balance (shown only, never paid).
    static constexpr int kFuelOutShownBonus = 5000;

    std::string type_name() const override { return "GameManager"; }

  protected:
    void on_create() override;
    void on_first_frame() override;
    void on_frame() override;
    void on_destroy() override;

  private:
    void take_down_loading_screen();
    void label_race_hud();
    void fuel_out();
};

}  // namespace pitlane::race

// UpgradeSystem: the upgrade screen. Shows the selected car's engine, speed and brake levels
// with the price of each track's next level, takes the money and raises a level (0 to 4).
#pragma once

#include <vector>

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
}  // namespace pitlane

namespace pitlane::garage {

class UpgradeSystem : public Component {
  public:
    // Settings (filled by the scene)
    int maxUpgradeLevel = 4;  // setting: a track at this level refuses further purchases
    // setting: price of the next level, indexed by the present level
    std::vector<int> enginePrice, speedPrice, brakePrice;

    // Wiring (references the scene sets)
    Ref<Text> EngineTXT, SpeedTXT, BrakeTXT;                    // setting: level labels
    Ref<Text> enginePriceText, speedPriceText, brakePriceText;  // setting: price labels
    Ref<ParticleSystem> particleEffect;  // setting: one second after each purchase

    // State (written by this component; read by tests)
    int tEngine = 0;
    int tSpeed = 0;
    int tBrake = 0;
    Ref<T_Money> tMoney;  // found in the scene on the first frame

    void LoadUpgrade();
    void EngineUpgrade();
    void SpeedUpgrade();
    void BrakeUpgrade();
    TimedRoutine PlayEffect();
    // Switches `target` (the upgrade panel) on or off, only while the selected car is owned.
    void ToggleUpgradeMenu(SceneObject* target);
    void OpenUpgrade();

    // "1500 $" below level 4, "Completed" from 4 on (the threshold is 4 whatever the setting).
    static std::string PriceText(int level, const std::vector<int>& prices);

    std::string type_name() const override { return "UpgradeSystem"; }

  protected:
    void on_first_frame() override;
    // Leaving the screen stops the effect routine with it; the effect must not run on.
    void on_disable() override;

  private:
    struct Track {
        int& level;
        const char* word;
        const std::vector<int>& prices;
        Ref<Text>& level_label;
        Ref<Text>& price_label;
    };
    void buy(Track track);
    int selected() const;
};

}  // namespace pitlane::garage

// WheelCustomizer: the wheel-tuning screen. Six sliders put offset, camber and suspension
// distance front and rear on the current player car at once; BUY (a fixed 2500) stores the
// car's tuning, back restores the stored tuning, reset shows the template's.
#pragma once

#include "platform/car_physics/vehicle_singleton.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_service.h"

namespace pitlane {
class VehicleController;
}

namespace pitlane {
class T_Money;
}  // namespace pitlane

namespace pitlane::garage {

class WheelCustomizer : public VehicleSingleton<WheelCustomizer> {
  public:
    static constexpr int kPrice = 2500;

    // Wiring (references the scene sets)
    Ref<Slider> frontOffset, rearOffset;  // settings
    Ref<Slider> frontCamber, rearCamber;
    Ref<Slider> frontSuspensionDistances, rearSuspensionDistances;
    Ref<SceneObject> BuyPrice;  // the price tag with its BUY button

    // State (written by this component; read by tests)
    Ref<T_Money> tMoney;  // found in the scene on the first frame

    void SaveStats();
    void LoadStats();
    void ResetStats();
    void CheckUIs();
    void SetFrontOffsetsBySlider(Slider* slider);
    void SetRearOffsetsBySlider(Slider* slider);
    void SetFrontCambersBySlider(Slider* slider);
    void SetRearCambersBySlider(Slider* slider);
    void SetFrontSuspensionDistancesBySlider(Slider* slider);
    void SetRearSuspensionDistancesBySlider(Slider* slider);
    void SetCustomizationMode(bool state);
    void WheelCustomizeBUYButton();
    void WheelCustBackButton();

    std::string type_name() const override { return "WheelCustomizer"; }

  protected:
    void on_first_frame() override;

  private:
    void changed(Slider* slider, void (*set)(VehicleController*, float));
};

}  // namespace pitlane::garage

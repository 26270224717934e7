// FuelGauge: the fuel on the HUD of a level where fuel burns. On its first frame it switches the
// player's car's consumption on (the vehicle package burns fuel at its own rate); every frame
// it shows the level as a bar and in litres.
#pragma once

#include "platform/engine/core/object.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"

namespace pitlane::race {

class FuelGauge : public Component {
  public:
    // Settings (filled by the scene)
    bool switch_on_consumption = true;

    // Wiring (references the scene sets)
    Ref<Slider> bar;   // 0 empty to 1 full (of the tank as it is now)
    Ref<Text> litres;  // "FUEL 3.4 L"

    std::string type_name() const override { return "FuelGauge"; }

  protected:
    void on_first_frame() override;
    void on_frame() override;
};

}  // namespace pitlane::race

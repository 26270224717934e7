// Sliderresolation: the holder of the settings screen's resolution slider and its label, with
// three default display values. It has no behaviour; ResolutionPicker does the picking.
#pragma once

#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"

namespace pitlane::settings {

class Sliderresolation : public Component {
  public:
    // Settings (filled by the scene)
    float DefaultWidth = 1920;
    float DefaultHeight = 1080;
    float DefaultDpi = 96;

    // Wiring (references the scene sets)
    Ref<Slider> resolutionSlider;
    Ref<Text> resolutionText;

    std::string type_name() const override { return "Sliderresolation"; }
};

// Turns the slider's steps into the window sizes the display offers: one step a size, the
// label shows it, and moving the slider switches at once.
class ResolutionPicker : public Component {
  public:
    // Wiring (references the scene sets)
    Ref<Sliderresolation> holder;

    std::string type_name() const override { return "ResolutionPicker"; }
    void on_first_frame() override;
    // Switches to the size at slider step `index` and shows it on the label.
    void Pick(int index);

  private:
    void show(int index);
};

}  // namespace pitlane::settings

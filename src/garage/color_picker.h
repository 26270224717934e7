// ColorPicker: the garage's paint controls. A colour button stores its index as the selected
// car's colour and paints the car on show at once; painting is free.
#pragma once

#include <functional>
#include <vector>

#include "garage/color_loader.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane::garage {

class MainMenu;

class ColorPicker : public Component {
  public:
    // Settings (filled by the scene)
    std::vector<Color> Colors;  // setting: the colours offered, in the cars' order
    // The ad manager's interstitial; set by the scene. Empty: no ad manager in this build.
    std::function<void()> showFullScreenAd;

    // State (written by this component; read by tests)
    Ref<MainMenu> mainmenu;
    Ref<ColorLoader> colorloader;  // the paint loader of the car on show

    void SetColor(int id);
    void ShowBackAds();

    std::string type_name() const override { return "ColorPicker"; }

  protected:
    void on_frame() override;

  private:
    void find_loader();
};

}  // namespace pitlane::garage

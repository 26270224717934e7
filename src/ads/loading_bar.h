// LoadingBar: on the shared loading screen, keeps its bar in step with the ad manager's scene
// load, and takes the screen down once that load has switched scenes and the new scene had its
// first frame (a level scene's GameManager adopts and hides it before then; the garage has no
// GameManager, so without this the splash screen would cover it for good).
#pragma once

#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/slider.h"

namespace pitlane {

class LoadingBar : public Component {
  public:
    Ref<Slider> bar;  // the progress bar; its value runs 0 to 1

    std::string type_name() const override { return "LoadingBar"; }

  protected:
    void on_enable() override;
    void on_frame() override;
    void on_late_frame() override;

  private:
    const SceneLoad* followed() const;
};

}  // namespace pitlane

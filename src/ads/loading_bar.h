// LoadingBar: on the shared loading screen, keeps its bar in step with the ad manager's scene
// load. LoadingScreenHandOver takes the screen down the moment that load switches scenes, after
// the old scene is gone and before the new one is built, so that the new scene's first frame
// (and a touch in it) finds it down. The garage has no GameManager to hide it; a level scene's
// GameManager finds nothing left to hide and keeps the ad manager's screen as it is.
#pragma once

#include "platform/engine/core/engine.h"
#include "platform/engine/core/engine_service.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/slider.h"

namespace pitlane::ads {

class LoadingScreenHandOver : public EngineService {
  public:
    explicit LoadingScreenHandOver(Engine&) {}
    void scene_unloaded(Engine&) override;
};

class LoadingBar : public Component {
  public:
    // Wiring (references the scene sets)
    Ref<Slider> bar;  // the progress bar; its value runs 0 to 1

    std::string type_name() const override { return "LoadingBar"; }

  protected:
    void on_create() override;
    void on_enable() override;
    void on_frame() override;
    void on_late_frame() override;

  private:
    const SceneLoad* followed() const;
};

}  // namespace pitlane::ads

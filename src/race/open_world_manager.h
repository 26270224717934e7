// OpenWorldManager: the pause menu of a level scene: pause and resume, the settings panel,
// retry and exit through the ad manager's loading screen, and the two rewarded-advert buttons
// (fuel refill, next level). Escape (the phone's back button) pauses and resumes as well.
#pragma once

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"

namespace pitlane::race {

class OpenWorldManager : public Component {
  public:
    // Wiring (references the scene sets)
    Ref<SceneObject> pausePanel;
    Ref<SceneObject> SettingPanel;

    void Continue();
    void paused();
    void settingButton();
    void settingBackButton();
    void SkipLevel();
    void FuelFull();
    void Racing();
    void Retry();
    void Exit();

    std::string type_name() const override { return "OpenWorldManager"; }

  protected:
    void on_frame() override;

  private:
    void load_behind_loading_screen(std::shared_ptr<SceneLoad> load);
};

}  // namespace pitlane::race

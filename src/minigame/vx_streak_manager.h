// vx_StreakManager: the "COMBO" counter for points that come quickly one after another.
#pragma once

#include "minigame/vx_global_events.h"
#include "platform/engine/core/object.h"

namespace pitlane {
class Text;
class Animator;
}  // namespace pitlane

namespace pitlane::minigame {

class vx_StreakManager : public Component {
  public:
    // Settings (filled by the scene)
    float TimeToCombo = 0.5f;  // longest gap between points of one combo
    float TimeToHide = 0.5f;   // how long the combo stays shown

    // Wiring (references the scene sets)
    Ref<Text> ComboText;
    Ref<Animator> Anim;  // bool "show", state "Pum"

    // State (written by this component; read by tests)
    float time_ = 0;  // game time until which a point continues the combo
    int Combo = 0;

    void OnPickUp(const Glintcube::vx_GlobalEvents::OnPoint&);
    void DisableCombo();

    std::string type_name() const override { return "vx_StreakManager"; }

  protected:
    void on_enable() override;
    void on_disable() override;
};

}  // namespace pitlane::minigame

// GarageScreens: which screen of the garage is showing. The showroom is the first screen; every
// other one is opened from it (or from another screen) and goes back one screen with its back
// button or Escape (the phone's back button). Opening and leaving a screen run its hooks, so a
// screen can load its values on entry and drop a preview on its way out.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane::garage {

class GarageScreens : public Component {
  public:
    struct Screen {
        std::string name;
        Ref<SceneObject> root;
        std::function<void()> on_open;   // after it is shown
        std::function<void()> on_leave;  // before it is hidden by going back
    };
    // Settings (filled by the scene)
    std::vector<Screen> screens;  // the first is the showroom

    void Add(Screen screen);
    // Shows the named screen over the present one (which is hidden); unknown names log a line.
    void Open(const std::string& name);
    // Back one screen; on the showroom it does nothing.
    void Back();
    const std::string& Current() const;
    int Depth() const { return static_cast<int>(stack_.size()); }

    std::string type_name() const override { return "GarageScreens"; }

  protected:
    void on_first_frame() override;
    void on_frame() override;

  private:
    Screen* find(const std::string& name);
    void show_only(const std::string& name);
    std::vector<std::string> stack_;
};

}  // namespace pitlane::garage

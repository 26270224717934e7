// Notice: a short line over the screen that tells the player why a press did nothing ("NOT
// ENOUGH MONEY", "NO ADVERT AVAILABLE"). A scene that has such presses builds one; anything in
// the scene reaches it through `instance`. It stays up a few seconds of real time, so that a
// paused game (time scale 0) still takes it down.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/ui/text.h"

namespace pitlane {

class Notice : public Component {
  public:
    static inline Ref<Notice> instance;
    static constexpr double kShownSeconds = 2.5;

    Ref<SceneObject> panel;  // setting: shown while the notice is up
    Ref<Text> message;       // setting: the line; a label that follows the language table

    // Puts `text` up (again, for the full time); without a notice in the scene, the log only.
    static void Show(std::string_view text);

    std::string type_name() const override { return "Notice"; }

  protected:
    void on_create() override;
    void on_first_frame() override;
    void on_destroy() override;

  private:
    void show(std::string_view text);
    TimedRoutine HideLater();
    bool shown_ = false;
};

}  // namespace pitlane

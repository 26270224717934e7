// SettingsMarks: the settings screen says what is chosen. The quality button of the quality in
// force and the FRAME TIME switch while the overlay is on wear the chosen colour, the others
// their own; it follows F3 and the buttons from one frame to the next.
#pragma once

#include <array>
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/ui/image.h"

namespace pitlane::settings {

class SettingsMarks : public Component {
  public:
    std::array<Ref<Image>, 3> qualityButtons;  // setting: HIGH, MEDIUM, LOW
    Ref<Image> frameTimeButton;                // setting
    Color chosen{0.1f, 0.55f, 0.25f, 1};
    Color unchosen{0.2f, 0.2f, 0.25f, 1};

    std::string type_name() const override { return "SettingsMarks"; }
    void on_frame() override;
};

}  // namespace pitlane::settings

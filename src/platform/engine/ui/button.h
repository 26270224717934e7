// Button: a control that runs its listeners when clicked (or pressed headless).
#pragma once

#include <string>

#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_event.h"

namespace pitlane {

class Button : public Selectable {
  public:
    UiEvent<> on_click;

    std::string type_name() const override { return "Button"; }
    // The headless press: clicks exactly as a pointer press would, so a button that is not
    // interactable or not active does nothing. True when the listeners ran.
    bool press();
};

}  // namespace pitlane

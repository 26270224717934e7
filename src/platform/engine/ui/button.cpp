/*
 * Passes an accepted press to the service-wide hook, then to the button's listeners.
 */
#include "platform/engine/ui/button.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/ui_service.h"

namespace pitlane {

bool Button::press() {
    if (!is_interactable()) return false;
    // The hook may be unset.
    if (const auto& heard = engine().service<UiService>().on_button_press) heard();
    on_click.invoke();
    return true;
}

}  // namespace pitlane

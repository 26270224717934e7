#include "platform/engine/ui/button.h"

namespace pitlane {

bool Button::press() {
    if (!is_interactable()) return false;
    on_click.invoke();
    return true;
}

}  // namespace pitlane

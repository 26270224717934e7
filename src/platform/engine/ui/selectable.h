// Selectable: the base of the UI controls (Button, Slider, InputField): interactable, reached by
// the pointer through the UiService.
#pragma once

#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/core/rect.h"
#include "platform/engine/core/ref.h"

namespace pitlane {

class Graphic;

class Selectable : public Component {
  public:
    bool interactable = true;
    Ref<Graphic> target_graphic;  // what the renderer tints when not interactable

    // Reacts to the pointer: interactable, enabled and on an active object.
    bool is_interactable() const { return interactable && is_active_and_enabled(); }
    Rect canvas_rect() const;

  protected:
    // The pointer pass lives in the UiService; a control makes sure it runs.
    void on_create() override;
};

}  // namespace pitlane

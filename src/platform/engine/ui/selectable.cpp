/*
 * Gives a control its rectangle through the shared element lookup and requests the UiService when
 * it is created.
 */
#include "platform/engine/ui/selectable.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_service.h"

namespace pitlane {

Rect Selectable::canvas_rect() const {
    return ui_detail::element_rect(*this);
}

void Selectable::on_create() {
    engine().service<UiService>();
}

}  // namespace pitlane

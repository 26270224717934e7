#include "platform/engine/ui/ui_rotation.h"

#include <cmath>

namespace pitlane {

void UiRotation::modify_mesh(Graphic& graphic, std::vector<UiVertex>& vertices) {
    if (degrees == 0) return;
    const Rect r = graphic.canvas_rect();
    const Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // Canvas y runs up, so a clockwise turn is a negative angle.
    const float a = -degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    for (UiVertex& v : vertices) {
        const Vec2 d = v.position - centre;
        v.position = centre + Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
    }
}

}  // namespace pitlane

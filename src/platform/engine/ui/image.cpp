/*
 * Trims the plain quad from Graphic to the filled share, moving positions and uvs together so that
 * the sprite is cropped and not squeezed.
 */
#include "platform/engine/ui/image.h"

namespace pitlane {

void Image::build_vertices(std::vector<UiVertex>& out) const {
    Graphic::build_vertices(out);
    if (image_type != ImageType::Filled) return;
    // Straight fills cut the quad; radial fills keep it whole and the renderer masks the angle.
    const float f = fill_amount_;
    auto cut = [&](int axis, bool from_far_end) {
        float lo = out[0].position[axis], hi = out[2].position[axis];
        float ulo = 0, uhi = 1;
        if (from_far_end) {
            // The high edge stays put: a quad from 100 to 300 with f = 0.25 gets lo = 250 and ulo
            // = 0.75.
            lo = hi - (hi - lo) * f;
            ulo = 1 - f;
        } else {
            hi = lo + (hi - lo) * f;
            uhi = f;
        }
        for (UiVertex& v : out) {
            const bool at_lo = v.uv[axis] == 0;
            v.position[axis] = at_lo ? lo : hi;
            v.uv[axis] = at_lo ? ulo : uhi;
        }
    };
    if (fill_method == FillMethod::Horizontal) cut(0, fill_origin == 1);
    if (fill_method == FillMethod::Vertical) cut(1, fill_origin == 1);
}

}  // namespace pitlane

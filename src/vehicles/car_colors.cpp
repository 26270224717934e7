/*
 * Splits the skin's material off on the first frame, then writes the selected paint's shader and
 * colour into both materials every frame, so a new skinColorCurrentIndex shows without any further
 * call.
 */
#include "vehicles/car_colors.h"

#include "platform/engine/render/render.h"

namespace pitlane::vehicles {

void CarColors::on_first_frame() {
    skinMat = skinPlate->shared_material()->copy();
    skinPlate->set_shared_material(skinMat);
    faceMat = facePlate->shared_material();
}

void CarColors::on_frame() {
    skinMat = skinPlate->shared_material();
    faceMat = facePlate->shared_material();
    // at throws when the index is outside skinColors, negative ones included, since the cast makes
    // them huge.
    const Material& paint = *skinColors.at(static_cast<size_t>(skinColorCurrentIndex));
    for (Material* m : {skinMat.get(), faceMat.get()}) {
        if (!m) continue;
        m->shader = paint.shader;
        m->set_color(paint.color());
    }
}

}  // namespace pitlane::vehicles

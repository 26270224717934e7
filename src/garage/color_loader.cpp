/*
 * Paints a car in its stored colour on the first frame: picks the body's material, shares it with
 * the other painted parts, stores the starting colours if needed, then colours that material.
 */
#include "garage/color_loader.h"

#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"

namespace pitlane::garage {

void ColorLoader::on_first_frame() {
    if (BodyRenderer) {
        auto& mats = BodyRenderer->materials();
        if (materialIndex >= 0 && materialIndex < static_cast<int>(mats.size())) {
            material = mats[static_cast<size_t>(materialIndex)];
        }
        for (const Ref<MeshRenderer>& r : alsoPainted) {
            // These parts get the same material, so the one set_color below serves them too.
            if (r && material) r->set_shared_material(material);
        }
    }
    // The flag is stored after the colours, so later runs skip this and leave stored colours as
    // they are.
    if (prefs().get_int(keys::kFirstColor, 0) != keys::kOwned) {
        for (size_t i = 0; i < kFirstColors.size(); ++i) {
            prefs().set_int(keys::car_color(static_cast<int>(i)), kFirstColors[i]);
        }
        prefs().set_int(keys::kFirstColor, keys::kOwned);
    }
    const int id = prefs().get_int(keys::car_color(CarID), 0);
    if (id >= 0 && id <= 7 && id < static_cast<int>(Colors.size())) {
        if (material) material->set_color(Colors[static_cast<size_t>(id)]);
    } else {
        // Only the first eight colours are loaded; the car keeps its factory paint.
        log_info("ColorLoader: car " + std::to_string(CarID) + " has stored colour " +
                 std::to_string(id) + ", not one of 0 to 7; keeping its own paint");
    }
}

}  // namespace pitlane::garage

/*
 * Each frame folds darkness and braking into one state number and touches the lamps only when that
 * number changes. Darkness is judged from the sun while it is active, otherwise from the ambient
 * sky; braking comes from the VehicleController on the same object, and a car without one never
 * counts as braking.
 */
#include "vehicles/car_lamps.h"

#include "platform/car_physics/vehicle_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"

namespace pitlane::vehicles {

namespace {

float brightness(const Color& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

bool night(Engine& engine) {
    RenderSettings& rs = engine.service<RenderSettings>();
    if (Light* sun = rs.sun.get(); sun && sun->is_active_and_enabled()) {
        // A white sun at intensity 0.25 gives 0.25, below 0.3, so it is night.
        return sun->intensity * brightness(sun->color) < CarLamps::kNightSun;
    }
    return brightness(rs.ambient_sky_color) * rs.ambient_intensity < 0.12f;
}

void set(const std::vector<Ref<MeshRenderer>>& lamps, const Color& c, bool shown) {
    for (const Ref<MeshRenderer>& r : lamps) {
        if (!r) continue;
        r->set_enabled(shown);
        // The pair shares one material, so the first sets both.
        if (auto m = r->shared_material()) m->set_color(c);
    }
}

}  // namespace

void CarLamps::apply() {
    const bool dark = night(engine());
    const auto* car = object().get<VehicleController>();
    const bool braking = car && car->brake_input > 0.1f;
    const int state = (dark ? 2 : 0) + (braking ? 1 : 0);
    // state_ starts at -1, which no combination yields (day is 0, night with braking 3), so the
    // first call always sets the lamps. Later edits to the lamp lists or glow_only wait for the
    // next state change.
    if (state == state_) return;
    state_ = state;
    set(head_lamps, dark ? Color{1, 0.97f, 0.86f, 1} : Color{0.62f, 0.63f, 0.62f, 1},
        dark || !glow_only);
    const Color tail = braking ? Color{1, 0.12f, 0.08f, 1}
                       : dark  ? Color{0.72f, 0.05f, 0.04f, 1}
                               : Color{0.42f, 0.03f, 0.03f, 1};
    set(tail_lamps, tail, dark || braking || !glow_only);
}

}  // namespace pitlane::vehicles

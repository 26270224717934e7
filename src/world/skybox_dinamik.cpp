/*
 * Moves a blend value back and forth at constant speed and applies it each frame to sun, fog and
 * sky together.
 */
#include "world/skybox_dinamik.h"

#include "platform/engine/core/engine.h"

namespace pitlane::world {

namespace {
Color blend(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
}  // namespace

void skyboxDinamik::on_first_frame() {
    skybox->set_float("_CubemapTransition", 0);
}

void skyboxDinamik::on_frame() {
    value += engine().time().delta_time * speed;
    if (value > 1) {
        // The overshoot is reflected, not cut off: 1.03 becomes 0.97 and the direction turns, so a
        // long frame loses no movement.
        value = 2 - value;
        speed = -speed;
    } else if (value < 0) {
        value = -value;
        speed = -speed;
    }
    sunLight->color = blend(SunDayColor, SunNightColor, value);
    engine().service<RenderSettings>().fog_color = blend(DayColor, NightColor, value);
    skybox->set_float("_CubemapTransition", value);
}

}  // namespace pitlane::world

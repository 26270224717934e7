/*
 * Runs the day as currentTime from 0 to 1. Each frame UpdateLight sets the sun, moon and stars
 * from it, and only then does the clock advance. The sun's angle and strength follow the clock
 * directly, while the ambient colours move a little each frame from whatever RenderSettings holds,
 * so they trail behind. The overlay's slider writes the same currentTime, so dragging it moves the
 * whole sky.
 */
#include "world/day_and_night_control.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/overlay.h"

namespace pitlane::world {

namespace {

Color approach(const Color& from, const Color& to, float k) {
    return {from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k,
            from.b + (to.b - from.b) * k, from.a + (to.a - from.a) * k};
}

}  // namespace

std::string DayAndNightControl::TimeOfDay() const {
    const float t = currentTime;
    if (t > 0 && t < 0.1f) return "Midnight";
    if (t > 0.1f && t < 0.5f) return "Morning";
    if (t > 0.5f && t < 0.6f) return "Mid Noon";
    if (t > 0.6f && t < 0.8f) return "Evening";
    if (t > 0.8f && t < 1) return "Night";
    return "";
}

void DayAndNightControl::on_first_frame() {
    RenderSettings& rs = engine().service<RenderSettings>();
    // The three ambient colours that UpdateLight blends are the ones this mode uses.
    rs.ambient_mode = AmbientMode::Trilight;
    // No early exit: with several enabled cameras the last one found is kept.
    for (Camera* cam : engine().find_objects_of_type<Camera>()) {
        if (cam->is_active_and_enabled()) targetCam = cam;
    }
    // Must be read before the first UpdateLight, which overwrites the light's intensity with a
    // fraction of this value.
    if (Light* sun = directionalLight.get()) lightIntensity = sun->intensity;
    if (SceneObject* dome = StarDome.get()) {
        if (auto* r = dome->get_in_children<MeshRenderer>()) starMat = r->material();
    }
    // At 0.3 UpdateLight leaves the stars' alpha alone, so they have to be hidden here.
    if (StartDay) {
        currentTime = 0.3f;
        set_star_alpha(0);
    }
}

void DayAndNightControl::on_frame() {
    UpdateLight();
    // The share of a day that passed: with a 120 s day and a multiplier of 1, a frame of 0.6 s
    // adds 0.005. SecondsInAFullDay must not be zero.
    currentTime += engine().time().delta_time / SecondsInAFullDay * timeMultiplier;
    if (currentTime >= 1) {
        // Starts at exactly 0; what ran past 1 is dropped.
        currentTime = 0;
        currentDay += 1;
    }
}

void DayAndNightControl::set_star_alpha(float a) {
    if (starMat) starMat->set_color(Color{1, 1, 1, a});
}

void DayAndNightControl::UpdateLight() {
    const float dt = engine().time().delta_time;
    const float t = currentTime;
    if (SceneObject* dome = StarDome.get()) dome->transform().rotate({0, 2 * dt, 0});
    if (SceneObject* m = moon.get(); m && targetCam) {
        m->transform().look_at(targetCam->transform().position());
    }
    if (Light* sun = directionalLight.get()) {
        // The pitch is -90 degrees at 0, level at 0.25 and 90 degrees, straight down, at 0.5. The
        // moon's state below trails it by 10 degrees.
        sun->transform().set_local_euler_angles({t * 360 - 90, 170, 0});
    }
    if (SceneObject* ms = moonState.get()) {
        ms->transform().set_local_euler_angles({t * 360 - 100, 170, 0});
    }
    float f = 1;
    if (t <= 0.23f || t >= 0.75f) {
        f = 0;
        set_star_alpha(1 - std::min(dt, 1.0f));
    } else if (t <= 0.25f) {
        // Sunrise ramps over 0.02 of the day: 0.24 gives 0.01 * 50 = 0.5. Sunset mirrors it from
        // 0.73 to 0.75.
        f = std::clamp((t - 0.23f) * 50, 0.0f, 1.0f);
        set_star_alpha(std::min(dt, 1.0f));
    } else if (t > 0.73f) {
        f = std::clamp(1 - (t - 0.73f) * 50, 0.0f, 1.0f);
    }
    const DayColors* target = nullptr;
    if (t <= 0.2f) {
        target = &nightColors;
    } else if (t > 0.2f && t < 0.4f) {
        target = &dawnColors;
    } else if ((t > 0.4f && t < 0.75f) || t > 0.75f) {
        target = &dayColors;  // the evening keeps the day set
    }
    // At exactly 0.4 or 0.75 no set is chosen, and the ambient colours stay as they are for that
    // frame.
    if (target) {
        RenderSettings& rs = engine().service<RenderSettings>();
        // At 60 frames a second each step covers a sixtieth of the remaining difference, so the
        // change eases out. The cap makes a frame longer than a second land on the target instead
        // of overshooting.
        const float k = std::min(dt, 1.0f);
        rs.ambient_sky_color = approach(rs.ambient_sky_color, target->skyColor, k);
        rs.ambient_equator_color = approach(rs.ambient_equator_color, target->equatorColor, k);
        rs.ambient_ground_color = approach(rs.ambient_ground_color, target->horizonColor, k);
    }
    // Scaled from the stored intensity, not the current one, so the light regains full strength
    // after a night at zero.
    if (Light* sun = directionalLight.get()) sun->intensity = f * lightIntensity;
}

void DayAndNightControl::on_overlay() {
    if (!showUI) return;
    // Without a camera there is no screen size to measure, so the panel falls back to the top left
    // corner.
    const float top = overlayTop * static_cast<float>(targetCam ? targetCam->pixel_height() : 0);
    constexpr float kWidth = 160, kMargin = 10;
    const float left = overlayRight && targetCam
                           ? static_cast<float>(targetCam->pixel_width()) - kWidth - kMargin
                           : kMargin;
    OverlayLayout layout(engine().service<Overlay>(), {left, kMargin + top, kWidth, 10000});
    layout.box("Day: " + std::to_string(currentDay));
    layout.box(TimeOfDay());
    layout.box("Time slider");
    currentTime = layout.vertical_slider(currentTime, 0, 1);
}

}  // namespace pitlane::world

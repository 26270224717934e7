/*
 * Drives three race components frame by frame. Two look up the player's car through the engine and
 * do nothing while there is none: one gives the car a waypoint driver a single time, the other
 * eases the camera towards a point behind it. The third turns mouse and touch positions into pedal
 * presses on the driving controls.
 */
#include "scenes/race/race_helpers.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/ui.h"
#include "platform/vehicle/mobile_controls.h"
#include "platform/vehicle/player_driver.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "platform/vehicle/waypoint_driver.h"

namespace pitlane::scenes {

void Autopilot::on_frame() {
    if (attached_) return;
    VehicleController* car = current_player_car(engine());
    RaceLine* line = engine().find_object_of_type<RaceLine>();
    // Tries again each frame until both exist; attached_ is set only after the driver is added.
    if (!car || !line) return;
    if (PlayerDriver* human = car->object().get<PlayerDriver>()) human->set_enabled(false);
    auto* driver = car->object().add_configured<WaypointDriver>([&](WaypointDriver& d) {
        d.waypoints = line->centre;
        d.closed_path = line->closed;
        d.target_speed_kmh = line->target_speed_kmh;
        d.skill = skill;
    });
    (void)driver;
    attached_ = true;
    log_info("Autopilot drives the player's car at skill " + std::to_string(skill).substr(0, 4));
}

void ChaseCamera::on_late_frame() {
    VehicleController* car = current_player_car(engine());
    if (!car) return;
    const Transform& t = car->transform();
    Vec3 flat_forward = t.forward();
    flat_forward.y = 0;
    // A car pointing straight up or down has almost no level direction, and normalizing a zero
    // vector would give NaN.
    if (glm::length(flat_forward) < 1e-3f) flat_forward = vec_forward;
    flat_forward = glm::normalize(flat_forward);
    const Vec3 target = t.position() - flat_forward * distance_m + Vec3(0, height_m, 0);
    // Real time, so the camera still settles while the game is frozen under a menu.
    const float dt = time().unscaled_delta_time;
    // The share of the gap closed this frame: stiffness 6 at 1/60 s gives 0.1. Capped at 1 so a
    // long frame cannot overshoot the target; the first placement uses 1 and jumps straight there.
    const float k = placed_ ? std::min(1.0f, stiffness * dt) : 1.0f;
    transform().set_position(glm::mix(transform().position(), target, k));
    transform().look_at(t.position() + Vec3(0, 1.0f, 0));
    placed_ = true;
}

void PedalButton::on_frame() {
    if (!controls) return;
    // Nothing touches the screen and the pedal is up: nothing to work out.
    if (!was_held_ && !input().mouse_button(0) && input().touch_count() == 0) return;
    auto* rect = object().get<RectTransform>();
    if (!rect) return;
    const UiService& ui = engine().service<UiService>();
    const Rect r = rect->canvas_rect();
    auto inside = [&](Vec2 screen) {
        const Vec2 p = ui.screen_to_canvas(screen);
        return p.x >= r.x && p.x <= r.x_max() && p.y >= r.y && p.y <= r.y_max();
    };
    bool held = input().mouse_button(0) && inside(input().mouse_position());
    for (const Touch& touch : input().touches()) {
        // A finger that has just lifted can still be listed, and must not keep the pedal down.
        // Each button scans every touch, so two pedals can be held together.
        if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled &&
            inside(touch.position)) {
            held = true;
        }
    }
    // Only changes are passed on, so that a game controller holding the same pedal is not
    // released by an untouched button.
    if (held == was_held_) return;
    was_held_ = held;
    switch (pedal) {
        case Pedal::Throttle:
            controls->set_throttle(held);
            break;
        case Pedal::Brake:
            controls->set_brake(held);
            break;
        case Pedal::Left:
            controls->set_left(held);
            break;
        case Pedal::Right:
            controls->set_right(held);
            break;
    }
}

}  // namespace pitlane::scenes

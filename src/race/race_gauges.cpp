#include "race/race_gauges.h"

#include <cmath>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/time.h"
#include "race/race_line.h"
#include "race/race_progress.h"

namespace pitlane::race {

namespace {
constexpr float kHeld = 0.05f;      // an input above this lights its pedal
constexpr float kMovingAt_kmh = 8;  // slower than this never counts as the wrong way
constexpr float kSpeedEvery_s = 0.1f;
}  // namespace

float wrong_way_arrow_degrees(Vec3 facing, Vec3 way) {
    const Vec3 f{facing.x, 0, facing.z};
    const Vec3 w{way.x, 0, way.z};
    const float lf = glm::length(f), lw = glm::length(w);
    if (lf < 1e-3f || lw < 1e-3f) return 0;
    // x right, y up, z ahead: forward × way points up when the way lies to the right.
    const float right = glm::cross(f / lf, w / lw).y;
    const float ahead = glm::dot(f / lf, w / lw);
    const float deg = glm::degrees(std::atan2(right, ahead));
    return deg <= -180.0f ? 180.0f : deg;
}

RaceProgress* RaceGauges::level_progress() {
    RaceProgress* p = progress_.get();
    if (!p || !p->is_active_and_enabled()) {
        progress_ = engine().find_object_of_type<RaceProgress>();
        p = progress_.get();
    }
    return p;
}

void RaceGauges::on_frame() {
    VehicleController* car = current_player_car(engine());
    RaceProgress* progress = level_progress();

    // The speed ten times a second, as a dial's needle would settle: laying out its text every
    // frame costs more than it shows.
    speed_wait_s_ -= engine().time().delta_time;
    if (speed && speed_wait_s_ <= 0) {
        speed_wait_s_ = kSpeedEvery_s;
        const int kmh = car ? static_cast<int>(std::lround(car->speed_kmh())) : 0;
        if (kmh != shown_speed_) {
            shown_speed_ = kmh;
            speed->set_text(std::to_string(kmh) + " km/h");
        }
    }

    if (lap) {
        const bool circuit = progress && progress->line && progress->line->closed;
        if (lap->object().active_self() != circuit) lap->object().set_active(circuit);
        if (circuit) {
            const int now = progress->lap(0) * 1000 + progress->laps;
            if (now != shown_lap_) {
                shown_lap_ = now;
                lap->set_text("Lap " + std::to_string(progress->lap(0)) + "/" +
                              std::to_string(progress->laps));
            }
        }
    }

    if (wrong_way) {
        bool against = false;
        float turn = 0;  // clockwise degrees from ahead to the way of the race
        if (car && progress && car->can_control && !std::isnan(progress->progress(0)) &&
            car->speed_kmh() > kMovingAt_kmh) {
            turn = wrong_way_arrow_degrees(car->transform().forward(), progress->heading(0));
            against = std::abs(turn) > wrong_way_angle_deg;
        }
        against_s_ = against ? against_s_ + engine().time().delta_time : 0;
        const bool show = showing_wrong_way();
        if (show) {
            // Turned right round, either arrow is as good.
            const char* text = turn < 0 ? "<< WRONG WAY" : "WRONG WAY >>";
            if (wrong_way->text != text) wrong_way->set_text(text);
            if (UiRotation* arrow = wrong_way_arrow.get()) arrow->degrees = turn;
        }
        if (wrong_way->object().active_self() != show) wrong_way->object().set_active(show);
    }

    const std::array<bool, 4> held{
        car && car->throttle_input > kHeld, car && car->brake_input > kHeld,
        car && car->steer_input < -kHeld, car && car->steer_input > kHeld};
    for (size_t i = 0; i < pedals.size(); ++i) {
        if (pedals[i]) pedals[i]->color = held[i] ? pedal_held : pedal_rest;
    }
}

}  // namespace pitlane::race

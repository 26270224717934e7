/*
 * Turns the car's engine, wheel and speed readings into levels and pitches for four looping
 * sources, with a fifth source for single shots. The loops are created silent; on_frame then works
 * out their levels and passes them to set, which starts and stops them. Squeal and gravel levels
 * carry over between frames, while engine and wind are computed afresh.
 */
#include "vehicles/car_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"

namespace pitlane::vehicles {

namespace {

// Eases a level towards its target so that loops never click on or off.
float ease(float from, float to, float dt, float rate) {
    // The step is capped at the whole gap, so a long frame cannot overshoot: at rate 10, 0.02 s
    // closes a fifth of it and 0.1 s all of it.
    return from + (to - from) * std::min(1.0f, dt * rate);
}

}  // namespace

AudioSource* CarSound::loop(const std::shared_ptr<AudioClip>& clip) {
    // A null voice is allowed: set and on_disable skip it.
    if (!clip) return nullptr;
    SceneObject* o = engine().create_object(clip->name + " voice", &transform());
    auto* s = o->add<AudioSource>();
    s->clip = clip;
    s->loop = true;
    s->play_on_awake = false;
    s->volume = 0;
    return s;
}

void CarSound::on_create() {
    engine_ = loop(engine_clip);
    squeal_src_ = loop(squeal_clip);
    gravel_src_ = loop(gravel_clip);
    wind_ = loop(wind_clip);
    shots_ = object().add<AudioSource>();
    shots_->play_on_awake = false;
}

void CarSound::set(AudioSource* s, float level, float pitch) {
    if (!s) return;
    s->volume = level;
    s->pitch = pitch;
    const bool audible = level > 0.005f;
    if (audible && !s->is_playing()) s->play();
    if (!audible && s->is_playing()) s->stop();
}

void CarSound::on_frame() {
    const auto* car = object().get<VehicleController>();
    const float dt = engine().time().delta_time;
    if (!car || !car->is_active_and_enabled() || dt <= 0) return;
    float near = 1;
    if (Camera* cam = Camera::main(engine())) {
        const float d = glm::length(cam->transform().position() - transform().position());
        // Linear fade: with hearing_m at 70, a camera 35 m away gives 0.5. Without a main camera
        // the factor stays 1.
        near = std::clamp(1 - d / hearing_m, 0.0f, 1.0f);
    }
    const float rpm = car->engine_rpm();
    const bool running = rpm > 1;
    engine_pitch_ = std::clamp(rpm / sample_rpm, 0.3f, 2.6f);
    const float load = 0.55f + 0.45f * car->throttle_input;
    set(engine_, running ? volume * load * near : 0, engine_pitch_);

    // gear_ starts at 0, so the first change away from it is silent. It is updated even when no
    // sound plays, so a shift out of earshot is not heard late.
    if (car->current_gear() != gear_) {
        if (gear_ != 0 && gear_clip && running && near > 0)
            shots_->play_one_shot(gear_clip, 0.5f * near);
        gear_ = car->current_gear();
    }

    // What the wheels stand on and how they slide.
    float slide = 0, rough = 0;
    int grounded = 0;
    // Searched for once and kept; while none are found, the search repeats.
    if (wheels_.empty()) wheels_ = object().get_all_in_children<WheelCollider>();
    for (WheelCollider* w : wheels_) {
        WheelHit hit;
        if (!w->get_ground_hit(hit)) continue;
        ++grounded;
        slide = std::max(slide, std::abs(hit.sideways_slip) * 1.6f + std::abs(hit.forward_slip));
        if (hit.collider) {
            const std::string& name = hit.collider->object().name();
            for (const std::string& g : rough_ground) {
                // Four wheels with one match each reach 1; a name holding two of the words counts
                // twice, and the sum is clamped below.
                if (name.find(g) != std::string::npos) rough += 0.25f;
            }
        }
    }
    const float speed = car->speed_kmh() / 3.6f;
    // Slip up to 0.35 is silent and 0.85 gives the full level.
    const float sliding =
        grounded && speed > 4 ? std::clamp((slide - 0.35f) * 2.0f, 0.0f, 1.0f) : 0;
    const float off_road = std::clamp(rough, 0.0f, 1.0f) * std::clamp(speed / 12, 0.0f, 1.0f);
    squeal_ = ease(squeal_, sliding * (1 - off_road), dt, 10);
    gravel_ = ease(gravel_, off_road, dt, 8);
    set(squeal_src_, squeal_ * 0.45f * near, 0.9f + 0.2f * squeal_);
    set(gravel_src_, gravel_ * 0.6f * near, 0.7f + speed / 60);
    // Rises from 8 m/s to full at 53 m/s. Squared for the volume, so halfway (30.5 m/s) gives a
    // quarter of the full level.
    const float wind = std::clamp((speed - 8) / 45, 0.0f, 1.0f);
    set(wind_, wind * wind * 0.5f * near, 0.8f + 0.4f * wind);
}

void CarSound::on_disable() {
    for (AudioSource* s : {engine_, squeal_src_, gravel_src_, wind_}) {
        if (s && s->is_playing()) s->stop();
    }
}

}  // namespace pitlane::vehicles

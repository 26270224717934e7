#include "vehicles/car_impacts.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/effect_particles.h"
#include "platform/engine/render/render.h"

namespace pitlane::vehicles {

void CarImpacts::on_create() {
    voice_ = object().add<AudioSource>();
    voice_->play_on_awake = false;
}

void CarImpacts::on_physics_step() {
    PhysicsWorld& world = engine().physics();
    const Rigidbody* self = object().get<Rigidbody>();
    // The list holds the last step's impacts until the next step: read each step once.
    if (!self || world.step_count() == last_step_) return;
    last_step_ = world.step_count();
    for (const Impact& hit : world.impacts()) {
        if (hit.body.get() != self) continue;
        ++impacts_;
        last_strength_ = hit.speed_ms;
        const float hard = std::clamp(hit.speed_ms / hard_ms, 0.0f, 1.0f);
        AudioMixer& mixer = engine().service<AudioMixer>();
        float near = 1;
        if (Camera* cam = Camera::main(engine())) {
            const float d = glm::length(cam->transform().position() - hit.point);
            near = std::clamp(1 - d / hearing_m, 0.0f, 1.0f);
        }
        // Under an advert or with the sound off the knock would wait and play later, out of
        // place: it is left out instead.
        if (knock_clip && voice_ && !mixer.paused && near > 0) {
            voice_->play_one_shot(knock_clip, (0.25f + 0.75f * hard) * near);
            ++knocks_;
        }
        // Sparks off what stands still and stands up (a wall, a barrier), not off the ground.
        if (hit.other_body || std::abs(hit.normal.y) > 0.7f) continue;
        ParticleEffects& fx = engine().service<ParticleEffects>();
        const Vec3 along = self->velocity() * 0.35f;
        const int n =
            static_cast<int>(std::lround(sparks_per_hit * (0.3f + 0.7f * hard) * fx.detail()));
        for (int i = 0; i < n; ++i) {
            if (fx.emit(EffectKind::Sparks, hit.point, along + hit.normal * 3.0f, 0.22f)) ++sparks_;
        }
    }
}

}  // namespace pitlane::vehicles

/*
 * Each frame takes up to eight wheels through one of three paths: no contact, rough ground or
 * road. A strip lasts only while its wheel keeps sliding on the road; the other outcomes set
 * last_mark to -1, so the next slide starts a new strip. The carries and last marks belong to a
 * wheel by its index, while the sections go into the one ring that scene_marks finds or makes.
 */
#include "vehicles/wheel_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/effect_particles.h"
#include "platform/engine/render/render.h"
#include "vehicles/skidmarks.h"

namespace pitlane::vehicles {

namespace {

// With the peak at 0.2 and the asymptote at 0.5, a slip of -0.35 gives 0.15 / 0.3 = 0.5. The
// smallest span of 0.05 prevents a division by zero when both slips are equal.
float past_peak(const WheelFrictionCurve& c, float slip) {
    const float span = std::max(c.asymptote_slip - c.extremum_slip, 0.05f);
    return std::clamp((std::abs(slip) - c.extremum_slip) / span, 0.0f, 1.0f);
}

}  // namespace

float tyre_slide(const WheelCollider& wheel, const WheelHit& hit, float ground_speed_ms,
                 float min_speed_ms) {
    if (ground_speed_ms < min_speed_ms) return 0;
    return std::max(past_peak(wheel.sideways_friction, hit.sideways_slip),
                    past_peak(wheel.forward_friction, hit.forward_slip));
}

Skidmarks& WheelEffects::scene_marks(Engine& engine) {
    if (SceneObject* o = engine.find("Skidmarks")) {
        if (auto* s = o->get<Skidmarks>()) return *s;
    }
    SceneObject* o = engine.create_object("Skidmarks");
    auto* r = o->add<MeshRenderer>();
    auto mat = Material::create("Unlit/Transparent", "Skidmarks");
    mat->render_queue = 3000;
    r->set_shared_material(mat);
    // Fewer marks stay on the road at a lower quality.
    const float share = engine.service<ParticleEffects>().detail();
    // The length must be set before on_create sizes the ring from it. A share of 0.5 gives 512
    // sections, and 0.1 would give 102, so the floor of 128 applies.
    return *o->add_configured<Skidmarks>(
        [&](Skidmarks& s) { s.maxMarks = std::max(128, static_cast<int>(1024 * share)); });
}

bool WheelEffects::rough(const WheelHit& hit) const {
    if (!hit.collider) return false;
    const std::string& name = hit.collider->object().name();
    // Matches any part of the name, case included: "Grass_02" counts as "Grass".
    return std::any_of(rough_ground.begin(), rough_ground.end(),
                       [&](const std::string& g) { return name.find(g) != std::string::npos; });
}

void WheelEffects::on_frame() {
    const float dt = time().delta_time;
    if (dt <= 0) return;
    // Searched again only while nothing was found; wheels added later are not picked up.
    if (wheels_.empty()) wheels_ = object().get_all_in_children<WheelCollider>();
    ParticleEffects& fx = engine().service<ParticleEffects>();
    for (size_t i = 0; i < wheels_.size() && i < state_.size(); ++i) {
        WheelCollider& w = *wheels_[i];
        WheelState& st = state_[i];
        WheelHit hit;
        Rigidbody* body = w.attached_rigidbody();
        // The order matters: the body is used below without another check, and the hit is read
        // only after a successful query.
        if (!w.is_active_and_enabled() || !body || !w.get_ground_hit(hit)) {
            st.last_mark = -1;
            continue;
        }
        const Vec3 v = body->point_velocity(hit.point);
        const float speed = glm::length(v);
        if (rough(hit)) {
            st.last_mark = -1;
            // Dust starts above 4 m/s, reaches 1 at 20 m/s and stops growing at 24 m/s.
            const float amount = std::clamp((speed - 4) / 16, 0.0f, 1.25f);
            // The carry outlives the frame because one frame's share is often below one: 30 a
            // second at 60 frames is half a puff.
            for (int n = fx.due(dust_per_s * amount, dt, st.dust_carry); n > 0; --n) {
                const Vec3 kick = -v * 0.25f + Vec3(0, 1.2f, 0);
                if (fx.emit(EffectKind::Dust, hit.point + Vec3(0, 0.25f, 0), kick, 0.9f)) ++dust_;
            }
            continue;
        }
        const float slide = tyre_slide(w, hit, speed);
        if (slide <= 0) {
            st.last_mark = -1;
            continue;
        }
        for (int n = fx.due(smoke_per_s * slide, dt, st.smoke_carry); n > 0; --n) {
            if (fx.emit(EffectKind::Smoke, hit.point + Vec3(0, 0.2f, 0), v * 0.15f, 0.6f)) ++smoke_;
        }
        // Too close to the last section: nothing is laid, but last_mark stays, so the strip goes
        // on.
        if (st.last_mark >= 0 && glm::length(hit.point - st.last_point) < mark_step_m) continue;
        // Fetched at the first mark, so a car that never slides makes no ring.
        if (!marks_) marks_ = &scene_marks(engine());
        // A slide of 0.1 gives an intensity of 0.35; from 0.6 upwards it stays at 0.85.
        st.last_mark = marks_->AddSkidMark(hit.point, hit.normal,
                                           std::clamp(0.25f + slide, 0.0f, 0.85f), st.last_mark);
        st.last_point = hit.point;
        ++marks_laid_;
    }
}

}  // namespace pitlane::vehicles

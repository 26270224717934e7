/*
 * Keeps one pool of particles for each effect kind and moves them frame by frame.
 * ParticleEffects::emit() adds random spread, finds or makes the kind's pool and calls add(),
 * which writes into the particle store of the base class; on_frame() then ages, moves and fades
 * what is alive. The birth arrays run beside that store by index, so whatever reorders or removes
 * particles must do the same to them. The detail share limits the pools through cap and thins the
 * counts given by due().
 */
#include "platform/engine/render/effect_particles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/random.h"

namespace pitlane {

namespace {

// Smoke hangs and spreads; dust is heavier and browner; sparks are small, bright and fall.
constexpr EffectLook kLooks[kEffectKindCount] = {
    {"TyreSmoke",
     "Particles/Alpha Blended",
     {0.86f, 0.86f, 0.88f, 0.55f},
     1.6f,
     4.0f,
     -0.35f,
     1.2f},
    {"Dust", "Particles/Alpha Blended", {0.62f, 0.52f, 0.38f, 0.6f}, 1.3f, 3.0f, 1.2f, 1.6f},
    {"Sparks", "Particles/Additive", {1.0f, 0.72f, 0.25f, 1.0f}, 0.6f, 0.5f, 9.81f, 0.4f},
};

// The effects' own generator: the game's draws (computer drivers, the mini-game) stay the
// same whether or not something smokes.
Random& effect_random() {
    // Seeded once per run and shared by all kinds, so the sequence carries on from scene to scene.
    static Random r(0x5eed'f00d);
    return r;
}

}  // namespace

const EffectLook& effect_look(EffectKind kind) {
    // The kind is the index, so the rows of kLooks must stay in the order of EffectKind.
    return kLooks[static_cast<int>(kind)];
}

// ---------------------------------------------------------------------------------------------
// EffectEmitter

void EffectEmitter::on_create() {
    play_on_awake = false;
    looping = false;
    emission_rate = 0;
    simulation_space = SimulationSpace::World;
    max_particles = kCapacity;
    // The whole capacity at once: nothing is reserved mid-race.
    particle_store().reserve(kCapacity);
}

void EffectEmitter::on_enable() {}

bool EffectEmitter::add(const Vec3& position, const Vec3& velocity, float size, float life_scale) {
    std::vector<Particle>& ps = particle_store();
    // cap is a public field, but the birth arrays end at kCapacity; without the clamp a larger cap
    // would write past them.
    const int limit = std::clamp(cap, 0, kCapacity);
    if (static_cast<int>(ps.size()) >= limit) return false;
    const EffectLook& look = effect_look(kind);
    Particle p;
    p.position = position;
    p.velocity = velocity;
    p.color = look.color;
    p.size = size;
    // The floor keeps the lifetime above zero, since step() divides by it.
    p.lifetime = p.remaining = std::max(look.lifetime_s * life_scale, 0.05f);
    const size_t i = ps.size();
    birth_size_[i] = size;
    birth_alpha_[i] = look.color.a;
    ps.push_back(p);
    peak_ = std::max(peak_, static_cast<int>(ps.size()));
    return true;
}

void EffectEmitter::on_frame() {
    step(time().delta_time);
}

void EffectEmitter::step(float dt) {
    if (dt <= 0) return;
    const EffectLook& look = effect_look(kind);
    std::vector<Particle>& ps = particle_store();
    // Held at zero so that a long frame stops a particle instead of throwing it backwards. Smoke
    // with drag 1.2 keeps 0.976 of its velocity over 0.02 s.
    const float keep = std::max(0.0f, 1 - look.drag * dt);
    for (size_t i = 0; i < ps.size();) {
        Particle& p = ps[i];
        p.remaining -= dt;
        if (p.remaining <= 0) {
            // The last one takes the hole, with its birth values.
            const size_t last = ps.size() - 1;
            ps[i] = ps[last];
            birth_size_[i] = birth_size_[last];
            birth_alpha_[i] = birth_alpha_[last];
            ps.pop_back();
            // i stays put: the particle moved into this slot has not had its step yet.
            continue;
        }
        p.velocity.y -= look.gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        const float age = 1 - p.remaining / p.lifetime;
        // Grows in a straight line from the birth size: smoke, with grow 4, is 2.5 times as large
        // halfway through its life.
        p.size = birth_size_[i] * (1 + (look.grow - 1) * age);
        // Fades in quickly and out slowly, so a puff has no hard start.
        const float in = std::min(1.0f, age * 8);
        // Computed from the birth alpha each time, so the fade does not compound. At half its life
        // a particle shows a quarter of that alpha.
        p.color.a = birth_alpha_[i] * in * (1 - age) * (1 - age);
        ++i;
    }
}

// ---------------------------------------------------------------------------------------------
// ParticleEffects

void ParticleEffects::set_detail(float share) {
    // Reaches the pools that exist now; later ones read cap() when they are made. Lowering the
    // share removes no living particle, it only blocks new ones until enough have died.
    detail_ = std::clamp(share, 0.1f, 1.0f);
    for (Ref<EffectEmitter>& p : pools_) {
        if (EffectEmitter* e = p.get()) e->cap = cap();
    }
}

int ParticleEffects::cap() const {
    return static_cast<int>(std::lround(EffectEmitter::kCapacity * detail_));
}

EffectEmitter& ParticleEffects::pool(EffectKind kind) {
    Ref<EffectEmitter>& slot = pools_[static_cast<size_t>(kind)];
    if (EffectEmitter* e = slot.get()) return *e;
    const EffectLook& look = effect_look(kind);
    SceneObject* o = engine_.create_object(look.name);
    auto* e = o->add_configured<EffectEmitter>([&](EffectEmitter& em) {
        em.kind = kind;
        em.cap = cap();
        auto m = Material::create(look.shader, look.name);
        m->set_texture_name("_MainTex", "Default-Particle");
        m->render_queue = 3100;
        em.material = std::move(m);
    });
    slot = e;
    return *e;
}

bool ParticleEffects::emit(EffectKind kind, const Vec3& position, const Vec3& velocity, float size,
                           float life_scale) {
    Random& r = effect_random();
    // The sideways jitter goes both ways, the vertical one only upwards.
    const float spread = kind == EffectKind::Sparks ? 2.5f : 0.6f;
    const Vec3 jitter{r.range(-spread, spread), r.range(0.0f, spread), r.range(-spread, spread)};
    const Vec3 nudge{r.range(-0.15f, 0.15f), 0, r.range(-0.15f, 0.15f)};
    return pool(kind).add(position + nudge, velocity + jitter, size * r.range(0.8f, 1.2f),
                          life_scale * r.range(0.75f, 1.25f));
}

// The caller owns carry and should keep one for each source. At 10 per second, full detail and
// 0.02 s frames, each call adds 0.2, so about every fifth call returns 1.
int ParticleEffects::due(float rate_per_s, float dt, float& carry) const {
    if (rate_per_s <= 0 || dt <= 0) return 0;
    carry += rate_per_s * detail_ * dt;
    const int n = static_cast<int>(carry);
    carry -= static_cast<float>(n);
    return n;
}

void ParticleEffects::scene_unloaded(Engine&) {
    // The pools went with the scene's objects; the next scene makes its own.
    for (Ref<EffectEmitter>& p : pools_) p = nullptr;
}

}  // namespace pitlane

// Effect particles: tyre smoke, dust thrown up off the road and sparks off a wall. Each kind is
// one pool in the scene (an EffectEmitter on its own object), stored once at a fixed size and
// drawn by the renderer as camera-facing quads of one texture in one draw. Nothing grows while
// the game runs: a pool at its cap refuses the next particle until one dies. The quality sets
// the cap and thins what is emitted (ParticleEffects::set_detail). Depends on render.h.
#pragma once

#include <array>

#include "platform/engine/core/engine_service.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/render/render.h"

namespace pitlane {

class Engine;

enum class EffectKind { Smoke, Dust, Sparks };
inline constexpr int kEffectKindCount = 3;

// How one kind looks and moves.
struct EffectLook {
    const char* name;    // the pool's object
    const char* shader;  // "Particles/Alpha Blended", or "Particles/Additive" for light
    Color color;         // at birth; the alpha fades out over the life
    float lifetime_s;    // before the emitter's life scale
    float grow;          // size at the end of the life ÷ size at birth
    float gravity;       // m/s² downwards (below 0: it rises)
    float drag;          // share of the velocity lost per second
};
const EffectLook& effect_look(EffectKind kind);

// One kind's pool.
class EffectEmitter : public ParticleSystem {
  public:
    // Alive at once at most, at any quality; the storage is this size from the start.
    static constexpr int kCapacity = 384;

    EffectKind kind = EffectKind::Smoke;
    int cap = kCapacity;  // the quality's share of the capacity

    std::string type_name() const override { return "EffectEmitter"; }

    // Adds one particle unless the pool is at its cap; true when it was added.
    bool add(const Vec3& position, const Vec3& velocity, float size, float life_scale = 1);
    // Most particles alive at once so far, and the storage held (tests read both).
    int peak() const { return peak_; }
    size_t storage() const { return particles().capacity(); }

  protected:
    void on_create() override;
    void on_enable() override;
    void on_frame() override;

  private:
    void step(float dt);
    // Size and alpha at birth, beside each particle (same index).
    std::array<float, kCapacity> birth_size_{};
    std::array<float, kCapacity> birth_alpha_{};
    int peak_ = 0;
};

class ParticleEffects : public EngineService {
  public:
    explicit ParticleEffects(Engine& engine) : engine_(engine) {}

    // The quality's share, 0.1..1: each pool's cap and every emission rate are scaled by it.
    void set_detail(float share);
    float detail() const { return detail_; }
    int cap() const;

    // The present scene's pool of a kind, made on first use.
    EffectEmitter& pool(EffectKind kind);
    // One particle of a kind with a little random spread; false when its pool is full.
    bool emit(EffectKind kind, const Vec3& position, const Vec3& velocity, float size,
              float life_scale = 1);
    // How many to emit now for `rate_per_s` over `dt` at this quality; the fraction left over
    // is carried in `carry`, so a slow rate still emits now and then.
    int due(float rate_per_s, float dt, float& carry) const;

    void scene_unloaded(Engine&) override;

  private:
    Engine& engine_;
    float detail_ = 1;
    std::array<Ref<EffectEmitter>, kEffectKindCount> pools_;
};

}  // namespace pitlane

// Effect particles: each kind's pool is stored once at its full size, never holds more than the
// quality's cap, allocates nothing while it emits and moves, and its particles grow, fade and
// die.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/effect_particles.h"
#include "platform/engine/render/render.h"

namespace {
// Counts operator new while a test asks; everything else goes to malloc as usual.
std::atomic<bool> g_counting{false};
std::atomic<long> g_news{0};
}  // namespace

// Every plain form of new and delete, so that what one allocates another frees: malloc and
// free are what they are all made of (the aligned forms stay the runtime's, in pairs).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
void* counted(std::size_t n) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) g_news.fetch_add(1);
    return std::malloc(n ? n : 1);
}
}  // namespace

void* operator new(std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace pitlane {

TEST(EffectParticles, APoolNeverGrowsPastItsCapAndAllocatesNothingWhileItRuns) {
    for (const float detail : {1.0f, 0.5f, 0.25f}) {
        ScopedLogCapture log;
        Engine engine;
        ParticleEffects& fx = engine.service<ParticleEffects>();
        fx.set_detail(detail);
        const int cap = fx.cap();
        EXPECT_EQ(cap, static_cast<int>(EffectEmitter::kCapacity * detail));
        // The pools come with the first emission; then a second of far more than fits.
        for (int k = 0; k < kEffectKindCount; ++k) {
            fx.emit(static_cast<EffectKind>(k), {0, 0, 0}, {0, 1, 0}, 0.5f);
        }
        // The engine's own first frames settle its lists; then it is steady.
        engine.run_frames(3);
        long allocations = 0;
        for (int frame = 0; frame < 90; ++frame) {
            g_news = 0;
            g_counting = true;
            for (int k = 0; k < kEffectKindCount; ++k) {
                for (int i = 0; i < 40; ++i) {
                    fx.emit(static_cast<EffectKind>(k), {1, 0, 0}, {0, 2, 0}, 0.5f);
                }
            }
            engine.frame();
            g_counting = false;
            allocations += g_news;
            for (int k = 0; k < kEffectKindCount; ++k) {
                const EffectEmitter& pool = fx.pool(static_cast<EffectKind>(k));
                ASSERT_LE(pool.particle_count(), cap) << "detail " << detail;
                ASSERT_EQ(pool.storage(), static_cast<size_t>(EffectEmitter::kCapacity));
            }
        }
        EXPECT_EQ(allocations, 0) << "detail " << detail;
        EXPECT_EQ(fx.pool(EffectKind::Smoke).peak(), cap) << "it did fill up";
    }
}

TEST(EffectParticles, ParticlesGrowFadeAndDieAndTheQualityThinsEmissions) {
    ScopedLogCapture log;
    Engine engine;
    ParticleEffects& fx = engine.service<ParticleEffects>();
    ASSERT_TRUE(fx.emit(EffectKind::Smoke, {0, 0, 0}, {0, 0, 0}, 0.5f));
    const EffectEmitter& smoke = fx.pool(EffectKind::Smoke);
    for (int i = 0; i < 20; ++i) engine.frame();
    ASSERT_EQ(smoke.particle_count(), 1);
    const Particle p = smoke.particles().front();
    EXPECT_GT(p.size, 0.5f * 1.25f) << "smoke spreads as it rises";
    EXPECT_GT(p.position.y, 0.0f) << "and it rises";
    EXPECT_LT(p.color.a, effect_look(EffectKind::Smoke).color.a);
    for (int i = 0; i < 200; ++i) engine.frame();
    EXPECT_EQ(smoke.particle_count(), 0) << "gone once its life is over";

    // A second at 60 a second: all of them at full detail, a quarter at LOW's share.
    for (const float detail : {1.0f, 0.25f}) {
        fx.set_detail(detail);
        float carry = 0;
        int n = 0;
        for (int i = 0; i < 60; ++i) n += fx.due(60, 1.0f / 60, carry);
        EXPECT_NEAR(n, 60 * detail, 1) << "detail " << detail;
    }
}

TEST(EffectParticles, ANewSceneMakesItsOwnPools) {
    ScopedLogCapture log;
    Engine engine;
    engine.register_scene("A", [](Engine&) {});
    ParticleEffects& fx = engine.service<ParticleEffects>();
    fx.emit(EffectKind::Sparks, {0, 0, 0}, {0, 0, 0}, 0.1f);
    engine.frame();
    ASSERT_NE(engine.find("Sparks"), nullptr);
    engine.load_scene_now(0);
    engine.frame();
    EXPECT_EQ(engine.find("Sparks"), nullptr) << "the pool went with the scene";
    fx.emit(EffectKind::Sparks, {0, 0, 0}, {0, 0, 0}, 0.1f);
    EXPECT_EQ(fx.pool(EffectKind::Sparks).particle_count(), 1);
}

}  // namespace pitlane

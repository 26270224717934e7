// Physics step cost: three four-wheel test bodies driving circles on flat ground with walls,
// through our layer and in a bare Bullet world with the same bodies; and the world queries.
#include <benchmark/benchmark.h>

#include "platform/engine/physics/physics.h"
#include "rig/physics_bench_rig.h"

using namespace pitlane;

static void BM_PhysicsStepOurs(benchmark::State& state) {
    OurPhysicsRun run(build_circle_test_scene);
    for (int i = 0; i < 300; ++i) run.step();
    for (auto _ : state) run.step();
}
BENCHMARK(BM_PhysicsStepOurs)->Unit(benchmark::kMicrosecond);

static void BM_PhysicsStepBareBullet(benchmark::State& state) {
    OurPhysicsRun source(build_circle_test_scene);
    BarePhysicsRun run(source.engine());
    for (int i = 0; i < 300; ++i) {
        run.drive();
        run.step();
    }
    for (auto _ : state) {
        run.drive();
        run.step();
    }
}
BENCHMARK(BM_PhysicsStepBareBullet)->Unit(benchmark::kMicrosecond);

static void BM_PhysicsRaycast(benchmark::State& state) {
    OurPhysicsRun run(build_circle_test_scene);
    PhysicsWorld& w = run.engine().physics();
    float x = 0;
    for (auto _ : state) {
        x = x > 150 ? -150 : x + 0.37f;
        benchmark::DoNotOptimize(w.raycast({x, 10, 0}, {0, -1, 0}, 50));
    }
}
BENCHMARK(BM_PhysicsRaycast)->Unit(benchmark::kMicrosecond);

static void BM_PhysicsCheckBox(benchmark::State& state) {
    OurPhysicsRun run(build_circle_test_scene);
    PhysicsWorld& w = run.engine().physics();
    float x = 0;
    for (auto _ : state) {
        x = x > 150 ? -150 : x + 0.37f;
        benchmark::DoNotOptimize(w.check_box({x, 2, 0}, {2, 2, 2}));
    }
}
BENCHMARK(BM_PhysicsCheckBox)->Unit(benchmark::kMicrosecond);

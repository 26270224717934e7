// What one physics step costs through our layer, against a bare Bullet world holding the same
// bodies. Used by the physics benchmarks and "pitlane bench physics".
//
// A scene is built by a setup callback into a fresh Engine (the default one: flat ground, a
// few walls and three four-wheel test bodies driving circles). The bare world is mirrored from
// that scene's components: the same static shapes, the same compound bodies (mass, centre of
// mass, damping), and Bullet's own raycast vehicle on the same wheel mounts, driven in circles
// with a constant drive. A scene with real cars (anything made of Rigidbody, colliders and
// WheelColliders) can be passed in instead; its own drivers run on our side.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/core/engine.h"

namespace pitlane {

using PhysicsBenchScene = std::function<void(Engine&)>;

// Ground 400 m square, four walls, three test bodies (1200, 1500, 1800 kg) on four
// WheelColliders each, driven round 20 m circles at about 15 m/s.
void build_circle_test_scene(Engine& engine);

// Steps a scene through our layer: one engine frame of exactly one physics step per call.
class OurPhysicsRun {
  public:
    explicit OurPhysicsRun(const PhysicsBenchScene& scene);
    void step();
    Engine& engine() { return engine_; }

  private:
    Engine engine_;
};

// The same bodies in a bare btDiscreteDynamicsWorld, stepped without our layer.
class BarePhysicsRun {
  public:
    explicit BarePhysicsRun(Engine& mirror_of);
    ~BarePhysicsRun();
    void step();

  private:
    struct World;
    std::unique_ptr<World> world_;
};

struct PhysicsBenchResult {
    double ours_us = 0;  // per step
    double bare_us = 0;
    double ratio() const { return bare_us > 0 ? ours_us / bare_us : 0; }
};

// Both runs in one process, in alternating blocks after a warm-up; the median block of each.
PhysicsBenchResult measure_physics(const PhysicsBenchScene& scene, int steps = 3000,
                                   int warmup_steps = 300);
// "physics: <ours> us/step, bullet: <bare> us/step, ratio: <r>"
std::string physics_bench_line(const PhysicsBenchResult& result);

}  // namespace pitlane

// What one physics step costs through our layer, against a bare Bullet world holding the same
// bodies and really driving them. Used by the physics benchmarks and "pitlane bench physics".
//
// A scene is built by a setup callback into a fresh Engine (the default one: flat ground, a
// few walls and three four-wheel test bodies driving circles). The bare world is mirrored from
// that scene's components:
//   - statics as mass-0 rigid bodies (Bullet's vehicle ray caster only reports rigid bodies),
//     boxes as boxes and mesh colliders as triangle meshes in a bounding-volume tree;
//   - the same compound bodies (mass, centre of mass, inertia, damping, friction) with the same
//     continuous collision settings as our world gave them;
//   - Bullet's own raycast vehicle on the same wheel mounts, springs and dampers.
// Each bare car is driven by a plan (see BareDriverPlan): pure pursuit along a path with the
// same look-ahead and corner planning as the car's own driver, or the circle test's steady
// steer. Our side runs its own drivers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/layers.h"

namespace pitlane {

class Rigidbody;

using PhysicsBenchScene = std::function<void(Engine&)>;

// Ground 400 m square, four walls, three test bodies (1200, 1500, 1800 kg) on four
// WheelColliders each, driven round 20 m circles at about 15 m/s.
void build_circle_test_scene(Engine& engine);

// How a bare car drives: along `waypoints` when there are any (pure pursuit of a point
// max(min_look_ahead_m, speed × look_ahead_time_s) ahead, the speed held at the target and
// lowered for the bends ahead), otherwise the circle test's steady steer at 15 m/s.
struct BareDriverPlan {
    std::vector<Vec3> waypoints;
    bool closed = true;
    float target_speed_ms = 30;
    float look_ahead_time_s = 0.5f;
    float min_look_ahead_m = 7;
    float corner_accel = 7;   // sideways m/s² planned for in bends
    float braking_decel = 6;  // m/s² planned for when slowing for one
    float max_steer_deg = 34;
    float drive_accel = 4;  // most forward push per kilogram (m/s²)
};
using BarePlanOf = std::function<std::optional<BareDriverPlan>(Rigidbody&)>;

// The road both sides must stay on: a car whose centre is farther than `half_width_m` (plus a
// metre) from the centre line, or below it, has left the road. No centre line: no road check.
struct BenchCourse {
    std::vector<Vec3> centre;
    bool closed = true;
    float half_width_m = 6;
};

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
    explicit BarePhysicsRun(Engine& mirror_of, const BarePlanOf& plan_of = {});
    ~BarePhysicsRun();
    void drive();  // the drivers' share of a step
    void step();   // the world's share
    // Chassis positions, in the order of the mirrored bodies.
    std::vector<Vec3> car_positions() const;
    std::vector<std::string> car_names() const;     // of the objects they mirror
    std::vector<LayerMask> car_ray_layers() const;  // the layers each car's wheel rays test

  private:
    struct World;
    std::unique_ptr<World> world_;
};

// What one car did while measured.
struct CarRun {
    std::string name;
    double distance_m = 0;
    double mean_speed_ms = 0;
    bool left_road = false;
    bool stopped = false;               // covered under 2 m in some 2 s of the run
    LayerMask ray_layers = kAllLayers;  // what its wheel rays look for
};

struct PhysicsBenchResult {
    double ours_world_us = 0;  // per step: our physics world against Bullet's stepSimulation
    double bare_world_us = 0;
    double ours_step_us = 0;  // per step: our whole physics step (drivers, hooks, world)...
    double bare_step_us = 0;  // ...against the bare drivers plus stepSimulation
    std::vector<CarRun> ours_cars, bare_cars;
    double world_ratio() const { return bare_world_us > 0 ? ours_world_us / bare_world_us : 0; }
    double step_ratio() const { return bare_step_us > 0 ? ours_step_us / bare_step_us : 0; }
    // Why no ratio may be given (a car that did not race), or empty.
    std::string refusal() const;
};

// Both runs in one process, in alternating blocks after a warm-up; the median block of each.
PhysicsBenchResult measure_physics(const PhysicsBenchScene& scene, int steps = 3000,
                                   int warmup_steps = 300, const BarePlanOf& plan_of = {},
                                   const BenchCourse& course = {});
// One line per side of what its cars did: "ours: <name> <m> m at <m/s> m/s, ..."
std::string physics_cars_lines(const PhysicsBenchResult& result);
// "physics world: <ours> us/step, bullet world: <bare> us/step, ratio: <r>" and, on a second
// line, "physics step: <ours> us/step, bullet + driver: <bare> us/step, ratio: <r>".
std::string physics_bench_line(const PhysicsBenchResult& result);

}  // namespace pitlane

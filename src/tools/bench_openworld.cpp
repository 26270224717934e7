// pitlane bench openworld: an arcade car of the open map driven headless along a scripted
// route: down the runway, take-off, a banked turn in the air, descent and landing, then a stop.
// Prints the cost of a frame, the heap allocations of a frame in steady driving and flight (the
// climb, the turn, level flight and the roll-out), and how long the car was in the air; then the
// allocations of the whole route, take-off and landing included. `--trace` prints the car's state
// twice a second.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/commands.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "scenes/scenes.h"
#include "state/names.h"
#include "tools/alloc_counter.h"
#include "vehicles/aircraft.h"
#include "vehicles/camera_switch.h"
#include "vehicles/car_motor.h"

namespace pitlane::app {
using pitlane::vehicles::Aircraft;
using pitlane::vehicles::CameraSwitch;
using pitlane::vehicles::CarMotor;

namespace {

using Clock = std::chrono::steady_clock;

// The route as phases, each ending on a condition of the car.
enum class Phase { Runway, Climb, Turn, Level, Descend, Rollout, Done };

struct Route {
    Phase phase = Phase::Runway;
    double phase_s = 0;     // time in this phase
    double airborne_s = 0;  // every step with no wheel down
    double ground_s = 0;    // time on the ground since the last flight
    bool flew = false;
};

struct Controls {
    bool up = false, down = false;
    float roll = 0;  // "Mouse X"
    float yaw = 0;   // "Horizontal"
};

Controls controls_for(const Route& r) {
    switch (r.phase) {
        case Phase::Runway:
        case Phase::Climb:
            return {.up = true};
        case Phase::Turn:
            return {.up = true, .roll = 0.6f, .yaw = 0.5f};
        case Phase::Level:
            return {.up = true};
        case Phase::Descend:
            return {.down = true};  // air brakes, throttle down
        case Phase::Rollout:
            return {};  // coast to a stop; the car parks itself
        case Phase::Done:
            return {};
    }
    return {};
}

void advance(Route& r, const CarMotor& m, double dt) {
    r.phase_s += dt;
    if (m.wheelsUp) {
        r.airborne_s += dt;
        r.ground_s = 0;
        r.flew = true;
    } else {
        r.ground_s += dt;
    }
    const auto next = [&](Phase p) {
        r.phase = p;
        r.phase_s = 0;
    };
    switch (r.phase) {
        case Phase::Runway:
            if (m.wheelsUp && r.phase_s > 0.5) next(Phase::Climb);
            break;
        case Phase::Climb:
            if (r.phase_s > 4) next(Phase::Turn);
            break;
        case Phase::Turn:
            if (r.phase_s > 4) next(Phase::Level);
            break;
        case Phase::Level:
            if (r.phase_s > 3) next(Phase::Descend);
            break;
        case Phase::Descend:
            if (r.flew && r.ground_s > 1) next(Phase::Rollout);
            break;
        case Phase::Rollout:
            if (m.velocity < 1 || r.phase_s > 15) next(Phase::Done);
            break;
        case Phase::Done:
            break;
    }
}

const char* phase_name(Phase p) {
    constexpr const char* names[] = {"runway",  "climb",   "turn", "level",
                                     "descend", "rollout", "done"};
    return names[static_cast<int>(p)];
}

int bench_openworld(const std::vector<std::string>& args) {
    const bool trace = !args.empty() && args[0] == "--trace";
    Log::get().set_console(false);
    Engine engine;
    scenes::register_all(engine);
    engine.load_scene_now(engine.build_index(names::kOpenWorldScene));
    SceneObject* car_obj = engine.find("ArcadeCar4");
    CarMotor* motor = car_obj ? car_obj->get<CarMotor>() : nullptr;
    Aircraft* air = car_obj ? car_obj->get<Aircraft>() : nullptr;
    if (!motor || !air) {
        std::fprintf(stderr, "openworld: no arcade car on the runway\n");
        return 1;
    }
    // A driver in its seat from the start, seen from the chase camera as when the figure got in.
    motor->hasDriver = true;
    if (auto* cameras = engine.find_object_of_type<CameraSwitch>())
        cameras->show(cameras->chase_index);

    Route route;
    Controls c;
    engine.set_input_script([&c](Engine& e) {
        Input& in = e.input();
        c.up ? in.press_key(Key::Up) : in.release_key(Key::Up);
        c.down ? in.press_key(Key::Down) : in.release_key(Key::Down);
        if (c.roll != 0) in.set_axis("Mouse X", c.roll);
        if (c.yaw != 0) in.set_axis("Horizontal", c.yaw);
    });
    const double dt = 1.0 / 60.0;
    engine.run_frames(30);  // settle on the wheels

    const int max_frames = 60 * 120;
    int frames = 0;
    const uint64_t allocs_before = allocation_count();
    const auto t0 = Clock::now();
    uint64_t phase_allocs[7] = {};
    int steady_frames = 0;
    while (frames < max_frames && route.phase != Phase::Done) {
        c = controls_for(route);
        const uint64_t a0 = allocation_count();
        engine.frame(dt);
        phase_allocs[static_cast<int>(route.phase)] += allocation_count() - a0;
        const Phase p = route.phase;
        steady_frames +=
            p == Phase::Climb || p == Phase::Turn || p == Phase::Level || p == Phase::Rollout;
        advance(route, *motor, dt);
        ++frames;
        if (trace && frames % 30 == 0) {
            const Vec3 p = car_obj->transform().position();
            std::printf("%6.1f s %-8s pos %7.1f %6.1f %7.1f  %5.1f mph  alt %5.1f  thr %.2f%s\n",
                        frames * dt, phase_name(route.phase), p.x, p.y, p.z, motor->velocity,
                        air->Altitude, air->Throttle, motor->wheelsUp ? "  air" : "");
        }
    }
    const auto t1 = Clock::now();
    const uint64_t allocs = allocation_count() - allocs_before;
    uint64_t steady_allocs = 0;
    for (Phase p : {Phase::Climb, Phase::Turn, Phase::Level, Phase::Rollout}) {
        steady_allocs += phase_allocs[static_cast<int>(p)];
    }
    if (route.phase != Phase::Done) {
        std::fprintf(stderr, "openworld: the route did not finish (stuck in %s)\n",
                     phase_name(route.phase));
        return 1;
    }
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count() / frames;
    std::printf("openworld: %.1f us/frame, allocations/frame: %.2f, airborne: %.1f s\n", us,
                steady_frames > 0 ? static_cast<double>(steady_allocs) / steady_frames : 0.0,
                route.airborne_s);
    std::printf(
        "openworld: %d frames (%.1f s driven and flown), %d of them steady; %llu "
        "allocations in all\n",
        frames, frames * dt, steady_frames, static_cast<unsigned long long>(allocs));
    if (trace) {
        for (int p = 0; p < 6; ++p) {
            std::printf("openworld: %s: %llu allocations\n", phase_name(static_cast<Phase>(p)),
                        static_cast<unsigned long long>(phase_allocs[p]));
        }
    }
    return 0;
}

}  // namespace

PITLANE_COMMAND("bench openworld",
                "an arcade car headless: runway, take-off, a turn in the air, landing",
                bench_openworld);

}  // namespace pitlane::app

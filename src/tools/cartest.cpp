// "pitlane cartest [--upgrades E,S,B]": drives every car of the vehicle list on a flat test
// ground and prints one line per car: index, name, top speed, 0-100 km/h time and the braking
// distance from 100 km/h. The car is the game's own template, registered as the player's car with
// its engine, speed and brake levels stored as a save would hold them (0,0,0 without the option),
// so its UpgradeLoader turns them into the car's values just as in a race. The numbers tune the
// catalogue and the upgrade tables; they are not a test.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "platform/car_physics/flat_ground.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/physics/physics.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/content/car_items.h"
#include "scenes/content/car_looks.h"
#include "state/saved_keys.h"

namespace pitlane::app {

namespace {

// One physics step per frame, so every sample sees a fresh step.
constexpr double kStep = 0.02;
constexpr double kMaxRunS = 120;

// Upgrade levels of the three tracks, as the garage stores them.
struct Levels {
    int engine = 0;
    int speed = 0;
    int brake = 0;
};

struct CarFigures {
    float top_speed_kmh = 0;
    double zero_to_100_s = -1;
    double braking_100_m = -1;
};

struct TestGround {
    Engine engine;
    VehicleController* car = nullptr;

    TestGround(int index, Levels levels) {
        // The cars as every scene has them: looks, items and upgrade loader, then the templates.
        scenes::register_car_looks(engine);
        scenes::register_car_items(engine);
        scenes::register_car_templates(engine);
        build_flat_ground(engine, {.length_m = 6000, .width_m = 100});
        // The engine's saved state is in memory: nothing of the player's save is touched.
        PrefsStore& prefs = engine.prefs();
        prefs.set_int(keys::kSelectedPlayerCarIndex, index);
        prefs.set_int(keys::engine(index), levels.engine);
        prefs.set_int(keys::speed(index), levels.speed);
        prefs.set_int(keys::brake(index), levels.brake);
        const auto list = VehicleSceneManager::vehicle_list(engine);
        car = VehicleSceneManager::get(engine).spawn(*list->at(index), {0, 0, 0}, {1, 0, 0, 0},
                                                     true, true, true);
        // Let the car settle on its springs before the clock starts.
        for (int i = 0; i < 60; ++i) engine.frame(kStep);
    }

    void pedals(float throttle, float brake) {
        car->throttle_input = throttle;
        car->brake_input = brake;
        car->steer_input = 0;
    }
};

CarFigures measure(int index, Levels levels) {
    CarFigures out;
    {
        // Full throttle from a standstill until the speed stops rising.
        TestGround g(index, levels);
        double t = 0;
        float best = 0;
        double best_at = 0;
        while (t < kMaxRunS) {
            g.pedals(1, 0);
            g.engine.frame(kStep);
            t += kStep;
            const float v = g.car->speed_kmh();
            if (out.zero_to_100_s < 0 && v >= 100) out.zero_to_100_s = t;
            if (v > best + 0.1f) {
                best = v;
                best_at = t;
            }
            if (t - best_at > 4.0) break;  // four seconds without a gain: it has settled
        }
        out.top_speed_kmh = best;
    }
    if (out.zero_to_100_s > 0) {
        // Up to 100 km/h, then the brake pedal held; the distance counts from 100 on down.
        TestGround g(index, levels);
        double t = 0;
        while (t < kMaxRunS && g.car->speed_kmh() < 101) {
            g.pedals(1, 0);
            g.engine.frame(kStep);
            t += kStep;
        }
        bool counting = false;
        Vec3 from{0, 0, 0};
        while (t < 2 * kMaxRunS) {
            g.pedals(0, 1);
            g.engine.frame(kStep);
            t += kStep;
            const float v = g.car->speed_kmh();
            if (!counting && v <= 100) {
                counting = true;
                from = g.car->transform().position();
            }
            if (counting && v < 0.5f) {
                out.braking_100_m = glm::length(g.car->transform().position() - from);
                break;
            }
        }
    }
    return out;
}

std::string figure(double v, const char* fmt) {
    if (v < 0) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// "E,S,B": three levels from 0 to 4.
std::optional<Levels> parse_levels(const std::string& text) {
    std::vector<int> out;
    size_t from = 0;
    while (out.size() < 4) {
        const size_t comma = text.find(',', from);
        const auto n = format::parse_int(text.substr(from, comma - from));
        if (!n || *n < 0 || *n > 4) return std::nullopt;
        out.push_back(static_cast<int>(*n));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    if (out.size() != 3) return std::nullopt;
    return Levels{out[0], out[1], out[2]};
}

int run_cartest(const std::vector<std::string>& args) {
    Levels levels;
    for (size_t i = 0; i < args.size(); ++i) {
        std::optional<Levels> parsed;
        if (args[i] == "--upgrades" && i + 1 < args.size()) parsed = parse_levels(args[++i]);
        if (!parsed) {
            std::fprintf(stderr,
                         "pitlane cartest [--upgrades E,S,B]: engine, speed and brake levels, "
                         "each 0 to 4\n");
            return 2;
        }
        levels = *parsed;
    }
    Log::get().set_console(false);
    std::printf("upgrades engine %d, speed %d, brake %d\n", levels.engine, levels.speed,
                levels.brake);
    const auto& cars = scenes::car_catalogue();
    std::printf("%-5s %-10s %15s %13s %15s\n", "index", "name", "top speed km/h", "0-100 km/h s",
                "100-0 km/h m");
    for (size_t i = 0; i < cars.size(); ++i) {
        const CarFigures f = measure(static_cast<int>(i), levels);
        std::printf("%-5zu %-10s %15s %13s %15s\n", i, cars[i].display_name.c_str(),
                    figure(f.top_speed_kmh, "%.1f").c_str(),
                    figure(f.zero_to_100_s, "%.2f").c_str(),
                    figure(f.braking_100_m, "%.1f").c_str());
        std::fflush(stdout);
    }
    Log::get().set_console(true);
    return 0;
}

}  // namespace

PITLANE_COMMAND("cartest",
                "[--upgrades E,S,B] drive every car on a flat test ground at those upgrade levels: "
                "top speed, 0-100 km/h, 100-0 km/h braking",
                run_cartest);

}  // namespace pitlane::app

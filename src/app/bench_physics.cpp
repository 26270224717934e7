// "pitlane bench physics": the cost of one physics step through our layer against a bare
// Bullet world holding the same bodies, measured in the same run.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/commands.h"
#include "platform/engine/physics_bench_rig.h"

namespace {

int bench_physics(const std::vector<std::string>& args) {
    int steps = 3000;
    if (!args.empty()) {
        try {
            steps = std::max(100, std::stoi(args[0]));
        } catch (const std::exception&) {
            std::fprintf(stderr, "bench physics: the step count must be a number\n");
            return 2;
        }
    }
    const pitlane::PhysicsBenchResult r =
        pitlane::measure_physics(pitlane::build_circle_test_scene, steps);
    std::printf("%s\n", pitlane::physics_bench_line(r).c_str());
    return 0;
}

}  // namespace

PITLANE_COMMAND("bench physics",
                "us per physics step, ours against bare Bullet (three test cars; [steps])",
                bench_physics);

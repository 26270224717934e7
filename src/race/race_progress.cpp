#include "race/race_progress.h"

#include <algorithm>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "race/level_manager.h"
#include "race/race_line.h"

namespace pitlane::race {

namespace {

constexpr int kWindow = 6;       // segments looked at either side of the last nearest one
constexpr float kLostAt_m = 12;  // further than this from the window: look along the whole line

struct Nearest {
    size_t segment = 0;
    float t = 0;
    float distance = 1e30f;
};

void nearest_on(const std::vector<Vec3>& c, bool closed, const Vec3& p, long from, long to,
                Nearest& best) {
    const long n = static_cast<long>(c.size());
    const long segs = closed ? n : n - 1;
    for (long k = from; k <= to; ++k) {
        long i = k;
        if (closed) {
            i = ((k % n) + n) % n;
        } else if (i < 0 || i >= segs) {
            continue;
        }
        const Vec3 a = c[static_cast<size_t>(i)];
        const Vec3 b = c[static_cast<size_t>((i + 1) % n)];
        const Vec3 ab = b - a;
        const float len2 = std::max(1e-6f, glm::dot(ab, ab));
        const float t = clamp01(glm::dot(p - a, ab) / len2);
        const float d = glm::distance(p, a + ab * t);
        if (d < best.distance) best = {static_cast<size_t>(i), t, d};
    }
}

}  // namespace

void RaceProgress::measure() {
    if (!cars[0]) {
        if (VehicleController* car = current_player_car(engine())) cars[0] = &car->transform();
    }
    if (!line || line->centre.size() < 2) return;
    const auto& c = line->centre;
    const double n = static_cast<double>(c.size());
    for (size_t k = 0; k < kCars; ++k) {
        if (!cars[k]) continue;
        Tracked& car = cars_[k];
        const Vec3 p = cars[k]->position();
        Nearest best;
        if (car.known) {
            const long s = static_cast<long>(car.segment);
            nearest_on(c, line->closed, p, s - kWindow, s + kWindow, best);
        }
        if (best.distance > kLostAt_m) {
            nearest_on(c, line->closed, p, 0, static_cast<long>(c.size()), best);
        }
        double along =
            static_cast<double>(best.segment) + best.t - static_cast<double>(start_index);
        if (line->closed) {
            // The same point of the loop on the lap nearest the last measure (or, the first time,
            // within half a lap of the grid).
            const double was = car.known ? car.progress : 0.0;
            along += n * std::round((was - along) / n);
        }
        car = {true, along, best.segment};
    }
}

bool RaceProgress::player_finished() const {
    return race && race->isFinished;
}

int RaceProgress::stage(size_t car) const {
    if (!cars_[car].known || gate_every <= 0) return 0;
    return static_cast<int>(std::floor(cars_[car].progress / gate_every));
}

int RaceProgress::lap(size_t car) const {
    if (!line || !line->closed || !cars_[car].known) return 1;
    const int done = static_cast<int>(
        std::floor(cars_[car].progress / static_cast<double>(line->centre.size())));
    return std::clamp(done + 1, 1, std::max(1, laps));
}

Vec3 RaceProgress::heading(size_t car) const {
    if (!line || line->centre.size() < 2) return vec_forward;
    const auto& c = line->centre;
    const size_t i = std::min(cars_[car].segment, c.size() - 1);
    const size_t j = line->closed ? (i + 1) % c.size() : std::min(i + 1, c.size() - 1);
    const Vec3 d = j != i ? c[j] - c[i] : c[i] - c[i - 1];
    const float len = glm::length(d);
    return len > 1e-4f ? d / len : vec_forward;
}

std::array<float, RaceProgress::kCars> ranking_keys(
    const RaceProgress* progress, const std::array<float, RaceProgress::kCars>& d) {
    if (!progress) return d;
    std::array<double, RaceProgress::kCars> along{};
    for (size_t k = 0; k < RaceProgress::kCars; ++k) {
        along[k] = progress->progress(k);
        if (std::isnan(along[k])) return d;
    }
    // How far each car is behind the furthest, along the race. The gate's straight-line distance
    // misjudges cars round a bend from it: a car a few metres behind on the road may stand
    // nearer the gate across the infield.
    const double front = *std::max_element(along.begin(), along.end());
    std::array<float, RaceProgress::kCars> keys{};
    for (size_t k = 0; k < RaceProgress::kCars; ++k) keys[k] = static_cast<float>(front - along[k]);
    return keys;
}

}  // namespace pitlane::race

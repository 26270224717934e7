// RaceProgress: how far along the race each of a level's three cars has come, measured along the
// level's centre line from the grid, laps included. The ranking checkpoints use it so that a car
// a lap (or a gate) behind never ranks ahead of one in front of it merely by standing nearer the
// gate ahead of the leader; the HUD reads the player's lap and heading from it.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane::race {

class LevelManager;
class RaceLine;

class RaceProgress : public Component {
  public:
    static constexpr size_t kCars = 3;  // the player's car, computer car 1, computer car 2

    // Settings (filled by the scene)
    size_t start_index = 0;  // the grid's sample of the line
    int gate_every = 12;     // samples between two ranking gates: the stages of the race
    int laps = 1;            // closed lines: laps of the race

    // Wiring (references the scene sets)
    Ref<RaceLine> line;                      // the level's centre line
    std::array<Ref<Transform>, kCars> cars;  // [0] is taken from the current player car
    Ref<LevelManager> race;  // the level's controller: once it has the player's finish, the
                             // places on the HUD stand as the result has them

    bool player_finished() const;

    // Samples along the race from the grid (fractional; laps count n samples each); NaN while
    // the car has not been seen yet.
    double progress(size_t car) const { return cars_[car].known ? cars_[car].progress : kUnknown; }
    // Whole stages (gates) passed; cars further along rank ahead whatever their distances.
    int stage(size_t car) const;
    // The lap the car is on, 1 to `laps`.
    int lap(size_t car) const;
    // The way of the race at the car: the centre line's direction at its nearest point.
    Vec3 heading(size_t car) const;
    // Measures every car again now (each physics step does it too).
    void measure();

    std::string type_name() const override { return "RaceProgress"; }

  protected:
    void on_physics_step() override { measure(); }

  private:
    static constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
    struct Tracked {
        bool known = false;
        double progress = 0;
        size_t segment = 0;
    };
    std::array<Tracked, kCars> cars_{};
};

// Ranking keys for the three cars in RaceProgress's order, lower ranks ahead: how far each is
// behind the furthest along the race (samples of the line). Without a RaceProgress (or while a
// car is not measured yet) the keys are the plain distances `d` to the gate.
std::array<float, RaceProgress::kCars> ranking_keys(
    const RaceProgress* progress, const std::array<float, RaceProgress::kCars>& d);

}  // namespace pitlane::race

// The one engine-wide random generator; seeded from the command line or a test for runs that
// repeat exactly.
#pragma once

#include <cstdint>
#include <random>

namespace pitlane {

class Random {
  public:
    explicit Random(uint64_t seed = 5489u) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }

    // Uniform in [0, 1].
    float value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(gen_); }
    // Floats: [min, max]. Integers: [min, max), as the game's callers expect; min when empty.
    float range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, max)(gen_);
    }
    int range(int min, int max_exclusive) {
        if (max_exclusive <= min) return min;
        return std::uniform_int_distribution<int>(min, max_exclusive - 1)(gen_);
    }

  private:
    std::mt19937_64 gen_;
};

}  // namespace pitlane

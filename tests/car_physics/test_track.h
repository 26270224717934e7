// A closed test circuit with walls: a seven-sided loop with rounded corners (a hairpin, fast
// sweepers, a chicane-like pair), a 14 m road, and walls on both sides the whole way round.
#pragma once

#include <cmath>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::testing {

struct TestTrack {
    std::vector<Vec3> centre;  // closed, start first, heading +z at the start
    float road_width_m = 14;
    int corners = 0;
};

inline std::vector<Vec3> rounded_loop(const std::vector<Vec3>& corners, float radius,
                                      float spacing) {
    std::vector<Vec3> out;
    const size_t n = corners.size();
    auto dir = [](Vec3 a, Vec3 b) { return glm::normalize(b - a); };
    for (size_t i = 0; i < n; ++i) {
        const Vec3 prev = corners[(i + n - 1) % n], here = corners[i], next = corners[(i + 1) % n];
        const Vec3 d1 = dir(prev, here), d2 = dir(here, next);
        const float turn = std::acos(std::clamp(glm::dot(d1, d2), -1.0f, 1.0f));
        const float cut =
            std::min(radius * std::tan(turn * 0.5f),
                     0.45f * std::min(glm::length(here - prev), glm::length(next - here)));
        const Vec3 a = here - d1 * cut, b = here + d2 * cut;
        // The corner as a quadratic curve from a through the corner's pull to b.
        const int steps = std::max(2, static_cast<int>(2 * cut / spacing));
        for (int k = 0; k < steps; ++k) {
            const float t = static_cast<float>(k) / steps;
            out.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * here + t * t * b);
        }
        // The straight to the next corner's start.
        const Vec3 next_next = corners[(i + 2) % n];
        const Vec3 d3 = dir(next, next_next);
        const float turn2 = std::acos(std::clamp(glm::dot(d2, d3), -1.0f, 1.0f));
        const float cut2 =
            std::min(radius * std::tan(turn2 * 0.5f),
                     0.45f * std::min(glm::length(next - here), glm::length(next_next - next)));
        const Vec3 end = next - d2 * cut2;
        const float len = glm::length(end - b);
        const int pieces = std::max(1, static_cast<int>(len / spacing));
        for (int k = 0; k < pieces; ++k)
            out.push_back(b + (end - b) * (static_cast<float>(k) / pieces));
    }
    return out;
}

// Builds the circuit's ground and walls in `engine` and returns its centre line.
inline TestTrack build_test_track(Engine& engine) {
    TestTrack track;
    const std::vector<Vec3> corners = {{0, 0, -60},   {0, 0, 150}, {50, 0, 200}, {150, 0, 200},
                                       {150, 0, 110}, {90, 0, 70}, {110, 0, -60}};
    track.corners = static_cast<int>(corners.size());
    const std::vector<Vec3> loop = rounded_loop(corners, 22, 4);
    // Start on the first straight, heading +z.
    size_t start = 0;
    float best = 1e9f;
    for (size_t i = 0; i < loop.size(); ++i) {
        const float d = glm::length(loop[i] - Vec3(0, 0, 0));
        if (d < best) best = d, start = i;
    }
    for (size_t i = 0; i < loop.size(); ++i)
        track.centre.push_back(loop[(start + i) % loop.size()]);

    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            SceneObject* ground = engine.create_object("Ground");
            ground->transform().set_position({-50 + 75.0f * i, -0.5f, -100 + 100.0f * j});
            ground->add_configured<BoxCollider>([](BoxCollider& b) { b.size = {75, 1, 100}; });
        }
    }

    const size_t n = track.centre.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p = track.centre[i], q = track.centre[(i + 1) % n];
        const Vec3 d = glm::normalize(q - p);
        const Vec3 right{d.z, 0, -d.x};
        for (float side : {-1.0f, 1.0f}) {
            SceneObject* wall = engine.create_object("Wall");
            const Vec3 mid = (p + q) * 0.5f + right * (side * (track.road_width_m * 0.5f + 0.3f));
            wall->transform().set_position_and_rotation(mid + Vec3(0, 0.6f, 0), look_rotation(d));
            const float len = glm::length(q - p) + 0.8f;
            wall->add_configured<BoxCollider>([len](BoxCollider& b) {
                b.size = {0.6f, 1.2f, len};
            });
        }
    }
    return track;
}

}  // namespace pitlane::testing

/*
 * Turns a track shape into evenly spaced centre-line samples with heights and tangents, and
 * derives lanes and the tightest bend from them. A raw polyline, either a polar loop or a chain of
 * straights and arcs, is resampled, raised into hills, extended at both ends if it is open, and
 * only then given tangents. The order matters: heights depend on distance along the level line,
 * the added road extrapolates the finished end points, and tangents need every neighbour in place.
 */
#include "race/track_path.h"

#include <algorithm>
#include <cmath>

namespace pitlane::race {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kApronPoints = 10;   // behind a sprint's grid
constexpr int kRunOffPoints = 20;  // past a sprint's end

std::vector<Vec3> loop_points(const TrackShape& d, int n) {
    std::vector<Vec3> pts;
    pts.reserve(static_cast<size_t>(n));
    const float phase = glm::radians(d.phase_deg);
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        const float r =
            d.radius_m * (1 + d.swell * std::sin(static_cast<float>(d.lobes) * a + phase));
        pts.emplace_back(r * std::cos(a) * d.stretch, 0, r * std::sin(a));
    }
    return pts;
}

std::vector<Vec3> sprint_points(const TrackShape& d, float step) {
    std::vector<Vec3> pts{{0, 0, 0}};
    Vec3 pos(0, 0, 0);
    float heading = 0;  // radians from +z towards +x
    auto dir = [&] { return Vec3(std::sin(heading), 0, std::cos(heading)); };
    for (const SprintPiece& p : d.pieces) {
        for (float s = step; s <= p.straight_m + 1e-3f; s += step) {
            pos += dir() * step;
            pts.push_back(pos);
        }
        const float arc = glm::radians(std::abs(p.turn_deg)) * p.radius_m;
        // A piece with no turn still takes one step of length 0 and repeats its last point, which
        // resample passes over. At step 2, a 90 degree turn of radius 60 is 94.2 m long and
        // becomes 47 steps of about 2.005 m.
        const int steps = std::max(1, static_cast<int>(arc / step));
        const float dh = glm::radians(p.turn_deg) / static_cast<float>(steps);
        const float ds = arc / static_cast<float>(steps);
        for (int i = 0; i < steps; ++i) {
            // Turning half before the move and half after points each step along the chord of its
            // bit of arc.
            heading += dh * 0.5f;
            pos += dir() * ds;
            heading += dh * 0.5f;
            pts.push_back(pos);
        }
    }
    return pts;
}

// Evenly spaced resampling of a polyline.
std::vector<Vec3> resample(const std::vector<Vec3>& in, bool closed, float spacing) {
    std::vector<Vec3> out;
    if (in.size() < 2) return in;
    const size_t n = in.size();
    const size_t segments = closed ? n : n - 1;
    float carry = 0;
    out.push_back(in[0]);
    for (size_t i = 0; i < segments; ++i) {
        const Vec3 a = in[i], b = in[(i + 1) % n];
        const float len = glm::distance(a, b);
        // The carry is the distance covered since the last sample, so spacing stays even across
        // corners. With spacing 4 and 2 m segments, the first segment leaves a carry of 2 and the
        // second emits at its end. The spacing must be positive or the loop would not advance.
        float s = spacing - carry;
        while (s <= len) {
            out.push_back(a + (b - a) * (s / len));
            s += spacing;
        }
        carry = len - (s - spacing);
    }
    // A closed line drops a last sample crowding the first; an open one gains its true end unless
    // a sample already lies close.
    if (closed && glm::distance(out.back(), out.front()) < spacing * 0.5f) out.pop_back();
    if (!closed && glm::distance(out.back(), in.back()) > spacing * 0.25f) out.push_back(in.back());
    return out;
}

}  // namespace

TrackPath build_track_path(const TrackShape& def, float spacing_m) {
    std::vector<Vec3> raw = def.closed ? loop_points(def, 720) : sprint_points(def, 2.0f);
    TrackPath path;
    path.closed = def.closed;
    if (def.closed) {
        // Move the loop so that its first point sits at the origin heading +z.
        const Vec3 start = raw[0];
        const Vec3 tangent = glm::normalize(raw[1] - raw[0]);
        const float yaw = std::atan2(tangent.x, tangent.z);  // heading of the raw start
        const Quat undo = glm::angleAxis(-yaw, Vec3(0, 1, 0));
        for (Vec3& p : raw) p = undo * (p - start);
    }
    path.points = resample(raw, def.closed, spacing_m);
    const size_t n = path.points.size();
    // Length along the path, for the hills.
    std::vector<float> along(n, 0);
    for (size_t i = 1; i < n; ++i)
        along[i] = along[i - 1] + glm::distance(path.points[i - 1], path.points[i]);
    path.length_m =
        along.back() + (def.closed ? glm::distance(path.points.back(), path.points.front()) : 0);
    for (size_t i = 0; i < n; ++i) {
        const float u = along[i] / path.length_m;
        // Flat at the start and the end so that the grid and the finish sit level.
        const float envelope = std::sin(kPi * u);
        // The terms add up to hill_m * envelope² * (1 + wave) / 2, which stays between 0 and a
        // positive hill_m. Halfway along with 2 crests, the envelope is 1 and the wave 0, giving
        // half of hill_m.
        path.points[i].y = def.hill_m * envelope * envelope *
                               std::sin(2 * kPi * static_cast<float>(def.crests) * u) * 0.5f +
                           def.hill_m * envelope * envelope * 0.5f;
    }
    if (!def.closed) {
        // Aprons: straight road behind the grid and past the end.
        const Vec3 back = glm::normalize(path.points[0] - path.points[1]);
        const Vec3 on = glm::normalize(path.points[n - 1] - path.points[n - 2]);
        std::vector<Vec3> before;
        for (int i = kApronPoints; i >= 1; --i)
            before.push_back(path.points[0] + back * (spacing_m * i));
        const Vec3 last = path.points[n - 1];
        for (int i = 1; i <= kRunOffPoints; ++i) path.points.push_back(last + on * (spacing_m * i));
        // Inserting in front shifts every index by kApronPoints: 100 race samples become 130 in
        // all, with the race running from 10 to 109.
        path.points.insert(path.points.begin(), before.begin(), before.end());
        path.start_index = kApronPoints;
        path.end_index = kApronPoints + n - 1;
    } else {
        path.end_index = n - 1;
    }
    const size_t total = path.points.size();
    path.tangents.resize(total);
    for (size_t i = 0; i < total; ++i) {
        const size_t m = total;
        // Each tangent spans both neighbours; a loop wraps round, while an open end uses itself as
        // the missing neighbour.
        const Vec3 prev =
            (i > 0 || !def.closed) ? path.points[i > 0 ? i - 1 : 0] : path.points[m - 1];
        const Vec3 next =
            (i + 1 < m || !def.closed) ? path.points[std::min(i + 1, m - 1)] : path.points[0];
        const Vec3 t = next - prev;
        path.tangents[i] = glm::length(t) > 1e-6f ? glm::normalize(t) : Vec3(0, 0, 1);
    }
    return path;
}

std::vector<Vec3> lane(const TrackPath& path, float offset_m) {
    std::vector<Vec3> out;
    out.reserve(path.points.size());
    for (size_t i = 0; i < path.points.size(); ++i) {
        out.push_back(path.points[i] + right_of(path.tangents[i]) * offset_m);
    }
    return out;
}

float tightest_radius(const TrackPath& path) {
    float best = 1e9f;
    const size_t n = path.points.size();
    for (size_t i = 1; i + 1 < n; ++i) {
        const Vec3 a = path.points[i - 1], b = path.points[i], c = path.points[i + 1];
        const Vec2 ab(b.x - a.x, b.z - a.z), bc(c.x - b.x, c.z - b.z), ac(c.x - a.x, c.z - a.z);
        const float cross = std::abs(ab.x * bc.y - ab.y * bc.x);
        if (cross < 1e-6f) continue;
        // This is the circle through three samples seen from above: the product of the sides over
        // four times the area, where cross is twice the area. Sides 1, 1 and 1.414 give 0.707.
        const float r = glm::length(ab) * glm::length(bc) * glm::length(ac) / (2 * cross);
        best = std::min(best, r);
    }
    return best;
}

Vec3 right_of(const Vec3& t) {
    Vec3 r(t.z, 0, -t.x);
    const float len = glm::length(r);
    return len > 1e-6f ? r / len : Vec3(1, 0, 0);
}

}  // namespace pitlane::race

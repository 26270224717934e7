/*
 * Synthesises each clip sample by sample into a buffer of fixed length, fades its ends and moves
 * the samples into an AudioClip. The pitched voices add up their phase step by step instead of
 * computing it from the time, so a gliding pitch has no jumps. The order of the random draws is
 * part of the sound: one draw more or less changes all that follow in that clip.
 */
#include "world/ambient_clips.h"

#include <cmath>
#include <numbers>
#include <random>

namespace pitlane::world::ambient {

namespace {

constexpr int kRate = 22050;
constexpr float kTau = 2 * std::numbers::pi_v<float>;

// Fades the first and last `edge_s` seconds so a clip never starts or stops with a click.
void fade_edges(std::vector<float>& s, float edge_s) {
    // At most half the clip, so the two ramps never overlap; an empty clip gives zero and skips
    // the loop with its division.
    const size_t n = std::min(s.size() / 2, static_cast<size_t>(edge_s * kRate));
    for (size_t i = 0; i < n; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= k;
        s[s.size() - 1 - i] *= k;
    }
}

}  // namespace

std::shared_ptr<AudioClip> birdsong() {
    std::mt19937 rng(7);
    // The standard fixes the generator's sequence but not the distributions', so another standard
    // library may give a slightly different clip.
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<float> s(static_cast<size_t>(2.5f * kRate), 0.0f);
    // Chirps: short rising or falling whistles with a quick swell, in small bursts.
    float t0 = 0.1f;
    // The last chirp starts before 2.2 s and lasts at most 0.13 s, so it ends inside the 2.5 s
    // buffer.
    while (t0 < 2.2f) {
        const float len = 0.05f + 0.08f * u(rng);
        const float f0 = 2600 + 2200 * u(rng), f1 = f0 * (0.7f + 0.6f * u(rng));
        float phase = 0;
        const auto start = static_cast<size_t>(t0 * kRate);
        const auto count = static_cast<size_t>(len * kRate);
        for (size_t i = 0; i < count && start + i < s.size(); ++i) {
            const float x = static_cast<float>(i) / static_cast<float>(count);
            phase += kTau * (f0 + (f1 - f0) * x) / kRate;
            // Zero at both ends of the chirp, and squared below for a softer swell, so single
            // chirps do not click either.
            const float env = std::sin(std::numbers::pi_v<float> * x);
            s[start + i] += 0.35f * env * env * std::sin(phase + 0.3f * std::sin(phase * 0.05f));
        }
        // About seven gaps in ten are 0.03 to 0.08 s and keep a burst together; the others, 0.25
        // to 0.55 s, separate bursts.
        t0 += len + (u(rng) < 0.7f ? 0.03f + 0.05f * u(rng) : 0.25f + 0.3f * u(rng));
    }
    fade_edges(s, 0.02f);
    return AudioClip::from_samples("Birds", std::move(s), kRate);
}

std::shared_ptr<AudioClip> wind() {
    std::mt19937 rng(11);
    std::normal_distribution<float> noise(0, 1);
    std::vector<float> s(static_cast<size_t>(6.0f * kRate), 0.0f);
    float lp1 = 0, lp2 = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Gusts: the filter opens and the level rises and falls slowly.
        const float gust =
            0.5f + 0.5f * std::sin(kTau * 0.23f * t) * std::sin(kTau * 0.07f * t + 1);
        // gust stays within 0 to 1, so k runs from 0.01 to 0.05; a larger k lets more of the high
        // frequencies through.
        const float k = 0.01f + 0.04f * gust;
        lp1 += k * (noise(rng) - lp1);
        // A second pass through the same filter cuts the hiss more steeply than one would.
        lp2 += k * (lp1 - lp2);
        s[i] = 2.2f * lp2 * (0.25f + 0.75f * gust);
    }
    fade_edges(s, 0.8f);
    return AudioClip::from_samples("Wind", std::move(s), kRate);
}

std::shared_ptr<AudioClip> distant_traffic() {
    std::mt19937 rng(13);
    std::normal_distribution<float> noise(0, 1);
    std::vector<float> s(static_cast<size_t>(5.0f * kRate), 0.0f);
    float brown = 0, phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float x = t / 5.0f;
        // A car passing far off: louder in the middle, its engine note falling as it goes by.
        const float pass = std::exp(-std::pow((x - 0.5f) * 3.2f, 2.0f));
        // The factor just below 1 pulls the sum back towards zero, so the rumble cannot drift
        // away.
        brown = 0.995f * brown + 0.02f * noise(rng);
        // Falls from about 120 Hz through 95 Hz in the middle to about 70 Hz.
        phase += kTau * (95 - 25 * std::tanh((x - 0.5f) * 6)) / kRate;
        s[i] = pass * (0.5f * brown + 0.12f * std::sin(phase) + 0.05f * std::sin(2 * phase));
    }
    // The pass is still at about 0.08 of its peak at both ends, so the fade has to take it to
    // silence.
    fade_edges(s, 0.3f);
    return AudioClip::from_samples("Traffic", std::move(s), kRate);
}

// Synthesises all three anew on each call, so the result is worth keeping.
std::vector<std::shared_ptr<AudioClip>> all_clips() {
    return {birdsong(), wind(), distant_traffic()};
}

}  // namespace pitlane::world::ambient

#include "scenes/content/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"

namespace pitlane::scenes {

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

using Samples = std::vector<float>;

Samples silence(double seconds) {
    return Samples(static_cast<size_t>(seconds * kRate), 0.0f);
}

// Adds a tone from `start` for `length` seconds: sine plus a little of its octave, with a short
// attack and an exponential decay (`decay` per second; 0 holds it).
void tone(Samples& s, double start, double length, double hz, float gain, double decay,
          double octave = 0.25) {
    const size_t a = static_cast<size_t>(start * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    // The sines and the decay advance by rotation and multiplication, sample to sample: the
    // music takes thousands of tones, and a sin() and an exp() per sample made start-up slow.
    const double w = kTau * hz / kRate;
    const double c1 = std::cos(w), s1 = std::sin(w), c2 = std::cos(2 * w), s2 = std::sin(2 * w);
    const double fall = std::exp(-decay / kRate);
    double re1 = 1, im1 = 0, re2 = 1, im2 = 0, e = 1;
    for (size_t i = 0; i < n && a + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double attack = std::min(1.0, t / 0.005);
        const double release = std::min(1.0, (length - t) / 0.01);
        const double v = im1 + octave * im2;
        s[a + i] += static_cast<float>(v * attack * release * e * gain);
        const double r1 = re1 * c1 - im1 * s1, r2 = re2 * c2 - im2 * s2;
        im1 = re1 * s1 + im1 * c1;
        im2 = re2 * s2 + im2 * c2;
        re1 = r1;
        re2 = r2;
        e *= fall;
        if ((i & 4095) == 4095) {  // keep the phasors on the unit circle
            const double k1 = 1 / std::sqrt(re1 * re1 + im1 * im1),
                         k2 = 1 / std::sqrt(re2 * re2 + im2 * im2);
            re1 *= k1, im1 *= k1, re2 *= k2, im2 *= k2;
        }
    }
}

double note_hz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Samples make_beep() {
    Samples s = silence(0.25);
    tone(s, 0, 0.25, 880, 0.5f, 6);
    return s;
}

// Loops seamlessly: every partial completes whole cycles in the clip's one second.
Samples make_engine_hum() {
    Samples s = silence(1.0);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (int h = 1; h <= 6; ++h) v += std::sin(kTau * 48 * h * t + h) / h;
        v *= 0.8 + 0.2 * std::sin(kTau * 8 * t);  // the firing pulse
        s[i] = static_cast<float>(0.25 * v);
    }
    return s;
}

Samples make_purchase() {
    Samples s = silence(0.7);
    tone(s, 0.0, 0.7, note_hz(88), 0.35f, 5);    // E6
    tone(s, 0.09, 0.61, note_hz(93), 0.35f, 5);  // A6
    return s;
}

Samples make_error() {
    Samples s = silence(0.4);
    for (int pulse = 0; pulse < 2; ++pulse) {
        const size_t a = static_cast<size_t>(pulse * 0.2 * kRate);
        for (size_t i = 0; i < static_cast<size_t>(0.15 * kRate); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double square = std::sin(kTau * 110 * t) >= 0 ? 1.0 : -1.0;
            s[a + i] = static_cast<float>(0.3 * square * std::min(1.0, (0.15 - t) / 0.01));
        }
    }
    return s;
}

Samples sweep(double seconds, double from_hz, double to_hz, float gain) {
    Samples s = silence(seconds);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = from_hz + (to_hz - from_hz) * t / seconds;
        phase += kTau * hz / kRate;
        const double env = std::min(1.0, t / 0.004) * std::min(1.0, (seconds - t) / 0.02);
        s[i] = static_cast<float>(gain * env * std::sin(phase));
    }
    return s;
}

// Eight bars at 120 beats a minute (16 s) of bass, chords and an arpeggio over a progression;
// every note ends before the bar does, so the loop joins without a click.
Samples make_music(const std::vector<int>& roots, int arp_style) {
    const double beat = 0.5;
    Samples s = silence(beat * 4 * 8);
    for (int bar = 0; bar < 8; ++bar) {
        const int root = roots[static_cast<size_t>(bar) % roots.size()];
        const bool minor = (root % 12 == 9) || (root % 12 == 4) || (root % 12 == 2);
        const int third = minor ? 3 : 4;
        const double t0 = bar * 4 * beat;
        for (int b = 0; b < 4; ++b)
            tone(s, t0 + b * beat, beat * 0.9, note_hz(root - 24), 0.22f, 3, 0.5);
        for (int n : {0, third, 7})
            tone(s, t0, 4 * beat * 0.95, note_hz(root + n), 0.05f, 0.6, 0.1);
        const int pattern[2][8] = {{0, 7, 12, 7, third + 12, 7, 12, 7},
                                   {12, third + 12, 19, 24, 19, third + 12, 12, 7}};
        for (int k = 0; k < 8; ++k) {
            tone(s, t0 + k * beat / 2, beat * 0.45, note_hz(root + 12 + pattern[arp_style][k]),
                 0.09f, 5);
        }
    }
    return s;
}

// One sung syllable of the announcer: a buzz at a gliding pitch (the vocal folds) through three
// resonances (the vowel's formants), so it reads as a voice, not a tone.
struct Syllable {
    double start, length;         // seconds
    double pitch_from, pitch_to;  // Hz
    double f1, f2, f3;            // formants, Hz
};

void sing(Samples& s, const Syllable& v, float gain) {
    struct Resonator {  // two-pole band-pass, unity gain at its centre
        double a1, a2, b0, y1 = 0, y2 = 0;
        Resonator(double hz, double width_hz) {
            const double r = std::exp(-kTau * 0.5 * width_hz / kRate);
            a1 = 2 * r * std::cos(kTau * hz / kRate);
            a2 = -r * r;
            b0 = 1 - r;
        }
        double step(double x) {
            const double y = b0 * x + a1 * y1 + a2 * y2;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    Resonator r1(v.f1, 90), r2(v.f2, 120), r3(v.f3, 160);
    const size_t a = static_cast<size_t>(v.start * kRate);
    const size_t n = static_cast<size_t>(v.length * kRate);
    double phase = 0;
    for (size_t i = 0; i < n && a + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = v.pitch_from + (v.pitch_to - v.pitch_from) * t / v.length;
        phase += hz / kRate;
        phase -= std::floor(phase);
        const double buzz = 1 - 2 * phase;  // a sawtooth: rich in the harmonics formants need
        const double env = std::min(1.0, t / 0.02) * std::min(1.0, (v.length - t) / 0.05);
        const double y = r1.step(buzz) + 0.6 * r2.step(buzz) + 0.3 * r3.step(buzz);
        s[a + i] += static_cast<float>(gain * env * y);
    }
}

// Vowel formants (F1, F2, F3) of an adult voice.
constexpr double kAh[] = {730, 1090, 2440};
constexpr double kEh[] = {530, 1840, 2480};
constexpr double kOh[] = {570, 840, 2410};
constexpr double kEe[] = {270, 2290, 3010};

Syllable syllable(double start, double length, double from, double to, const double (&f)[3]) {
    return {start, length, from, to, f[0], f[1], f[2]};
}

// "Go!" at the start of a run; "le-vel N" for each level after it, the pitch rising with N.
Samples make_level_voice(int row) {
    Samples s = silence(0.9);
    if (row == 0) {
        sing(s, syllable(0.0, 0.35, 150, 200, kOh), 0.9f);
        sing(s, syllable(0.35, 0.3, 200, 140, kOh), 0.7f);
        return s;
    }
    const double base = 110 + 12 * row;
    sing(s, syllable(0.0, 0.18, base, base * 1.1, kEh), 0.8f);
    sing(s, syllable(0.2, 0.18, base * 1.1, base * 0.95, kEh), 0.7f);
    // The number, as a vowel of its own per level, held and falling.
    static constexpr const double(*number[])[3] = {&kAh, &kEe, &kOh, &kAh, &kEe, &kOh};
    sing(s, syllable(0.45, 0.4, base * 1.3, base, *number[static_cast<size_t>(row) % 6]), 0.9f);
    return s;
}

// The resonances ring far louder on some vowels than on others: every line is brought to the
// same peak, well clear of clipping.
Samples make_level_line(int row) {
    Samples s = make_level_voice(row);
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    if (peak > 0) {
        for (float& v : s) v *= 0.8f / peak;
    }
    return s;
}

// A sliding tyre: two close high tones beating against each other over rough noise, one
// second that loops without a seam (whole cycles of every tone).
Samples make_tyre_squeal() {
    Samples s = silence(1.0);
    tone(s, 0, 1.0, 1100, 0.22f, 0, 0.1);
    tone(s, 0, 1.0, 1137, 0.18f, 0, 0.1);
    tone(s, 0, 1.0, 1650, 0.08f, 0, 0);
    uint32_t h = 12345;
    for (float& v : s) {
        h = h * 1664525u + 1013904223u;
        v += (static_cast<float>(h >> 8) / 16777216.0f - 0.5f) * 0.08f;
    }
    // No fade at the ends: the clip loops.
    for (size_t i = 0; i < 64 && i < s.size(); ++i) {
        const float k = static_cast<float>(i) / 64;
        s[i] *= k;
        s[s.size() - 1 - i] *= k;
    }
    return s;
}

// A short, dry tick: a high tone gone in a few milliseconds over a breath of noise.
Samples make_click() {
    Samples s = silence(0.045);
    tone(s, 0, 0.045, 2400, 0.35f, 120, 0.1);
    tone(s, 0, 0.03, 1200, 0.2f, 160, 0);
    uint32_t h = 777;
    for (size_t i = 0; i < s.size() && i < 200; ++i) {
        h = h * 1664525u + 1013904223u;
        s[i] += (static_cast<float>(h >> 8) / 16777216.0f - 0.5f) * 0.3f *
                (1 - static_cast<float>(i) / 200);
    }
    return s;
}

// A dull thud with a crunch on top: low tones falling off fast under decaying noise.
Samples make_knock() {
    Samples s = silence(0.35);
    tone(s, 0, 0.35, 70, 0.5f, 14, 0.3);
    tone(s, 0, 0.2, 160, 0.25f, 25, 0);
    uint32_t h = 4242;
    for (size_t i = 0; i < s.size(); ++i) {
        h = h * 1664525u + 1013904223u;
        const float t = static_cast<float>(i) / kRate;
        s[i] += (static_cast<float>(h >> 8) / 16777216.0f - 0.5f) * 0.5f * std::exp(-t * 30);
    }
    return s;
}

struct Recipe {
    std::string_view name;
    std::function<Samples()> make;
};

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> r = {
        {sound::kBeep, make_beep},
        {sound::kEngineHum, make_engine_hum},
        {sound::kTyreSqueal, make_tyre_squeal},
        {sound::kPurchase, make_purchase},
        {sound::kError, make_error},
        {sound::kClick, make_click},
        {sound::kKnock, make_knock},
        {sound::kPickup, [] { return sweep(0.12, 600, 1400, 0.4f); }},
        {sound::kBonus, [] { return sweep(0.25, 500, 2000, 0.35f); }},
        {sound::kMusic[0],
         [] {
             return make_music({60, 57, 65, 67}, 0);
         }},  // C Am F G
        {sound::kMusic[1],
         [] {
             return make_music({57, 65, 60, 64}, 1);
         }},  // Am F C Em
        {sound::kMusic[2],
         [] {
             return make_music({62, 67, 69, 69}, 0);
         }},  // D G A A
        {sound::kLevelVoice[0], [] { return make_level_line(0); }},
        {sound::kLevelVoice[1], [] { return make_level_line(1); }},
        {sound::kLevelVoice[2], [] { return make_level_line(2); }},
        {sound::kLevelVoice[3], [] { return make_level_line(3); }},
        {sound::kLevelVoice[4], [] { return make_level_line(4); }},
        {sound::kLevelVoice[5], [] { return make_level_line(5); }},
    };
    return r;
}

std::shared_ptr<AudioClip> make_clip(const Recipe& r) {
    return AudioClip::from_samples(std::string(r.name), r.make(), kRate);
}

}  // namespace

// The music alone takes tens of milliseconds to synthesise: each clip is made the first time
// it is asked for, so start-up pays for none of them.
void register_sound_bank(Engine& engine) {
    for (const Recipe& r : recipes()) {
        if (engine.has_asset(sound::clip_asset(r.name))) continue;
        engine.set_asset_maker<AudioClip>(sound::clip_asset(r.name), [&r] { return make_clip(r); });
    }
}

std::shared_ptr<AudioClip> sound_clip(Engine& engine, std::string_view name) {
    if (auto clip = engine.asset(sound::clip_asset(name))) return clip;
    for (const Recipe& r : recipes()) {
        if (r.name == name) {
            auto clip = make_clip(r);
            engine.set_asset(sound::clip_asset(r.name), clip);
            return clip;
        }
    }
    return nullptr;
}

}  // namespace pitlane::scenes

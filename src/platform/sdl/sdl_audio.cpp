/*
 * Mixes the engine's voices into interleaved float stereo and queues the result on an SDL device.
 * update() measures how much sound is still queued and asks mix() for just the missing part. mix()
 * adds sample clips itself and leaves streams to mix_stream(), then limits the sum. A cursor per
 * voice id carries position and gain from one block to the next, so blocks must be mixed in the
 * order they are heard.
 */
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace pitlane::sdl {

namespace {

constexpr int kChannels = 2;
constexpr double kQueueTarget_s = 0.07;
constexpr double kMaxBlock_s = 0.12;
constexpr double kResync_s = 0.3;

// Full volume within 2 units, then falling with distance: at 12 units the fade is 1 / (1 + 0.1 *
// 10) = 0.5. The blend weighs it against no fade at all, so a blend of 0.5 gives 0.75 there.
float distance_fade(const AudioVoice& v, const Vec3& listener) {
    if (v.spatial_blend <= 0) return 1;
    const float d = glm::length(v.position - listener);
    const float fade = 1.0f / (1.0f + 0.1f * std::max(0.0f, d - 2.0f));
    return 1 + (fade - 1) * std::clamp(v.spatial_blend, 0.0f, 1.0f);
}

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(std::string& why) {
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main thread: no locking with the mixer
    // The last 0 allows no changes to the format, so SDL converts for the hardware and mix() can
    // count on float stereo.
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!dev) {
        why = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput);
    out->device_ = dev;
    out->rate_ = have.freq;
    // SDL opens devices paused; without this the queue would never drain.
    SDL_PauseAudioDevice(dev, 0);
    return out;
}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::without_device(int sample_rate) {
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput);
    // device_ stays 0, which makes update() return at once and leaves the destructor nothing to
    // close.
    out->rate_ = sample_rate;
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_) SDL_CloseAudioDevice(device_);
}

void SdlAudioOutput::update(const AudioMixer& mixer, const Vec3& listener, bool quiet) {
    if (!device_) return;
    if (quiet) {
        if (!held_) {
            // Drops what was queued, so no stale sound is heard when the device resumes. held_
            // keeps this to once per quiet spell.
            SDL_ClearQueuedAudio(device_);
            SDL_PauseAudioDevice(device_, 1);
            held_ = true;
        }
        return;
    }
    if (held_) {
        SDL_PauseAudioDevice(device_, 0);
        held_ = false;
    }
    const double bytes_per_s = static_cast<double>(rate_) * kChannels * sizeof(float);
    const double queued_s = static_cast<double>(SDL_GetQueuedAudioSize(device_)) / bytes_per_s;
    // With 20 ms still queued, 50 ms are missing: about 2205 frames at 44100 Hz. A gap of 2 ms or
    // less waits for a later call.
    const double need_s = std::min(kMaxBlock_s, kQueueTarget_s - queued_s);
    if (need_s <= 0.002) return;
    const int frames = static_cast<int>(need_s * rate_);
    buffer_.assign(static_cast<size_t>(frames) * kChannels, 0.0f);
    mix(mixer, listener, buffer_.data(), frames);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

void SdlAudioOutput::mix(const AudioMixer& mixer, const Vec3& listener, float* out, int frames) {
    std::set<uint64_t> live;
    for (const AudioVoice& v : mixer.voices()) {
        live.insert(v.id);
        // A new voice gets a cursor with gain 0, so its sound ramps up over its first block
        // instead of starting with a click.
        Cursor& c = cursors_[v.id];
        if (v.clip && v.clip->stream) {
            if (!v.paused && !mixer.paused)
                mix_stream(*v.clip->stream, mixer.gain(v), c, out, frames);
            continue;
        }
        if (!c.seen) {
            c.seen = true;
            c.time = v.time;
        }
        // The output runs ahead of the mixer by what is queued; much further either way means
        // the mixer moved somewhere we did not follow (a seek, a restart): go there.
        const double len = v.clip ? v.clip->length : 0;
        // For a loop the shortest way round counts: in a 10 s clip, a cursor at 0.05 and a mixer
        // at 9.98 are 0.07 s apart, not 9.93, and no jump follows.
        double lead = c.time - v.time;
        if (v.loop && len > 0) lead = std::remainder(lead, len);
        if (lead < -kResync_s || lead > kResync_s + kMaxBlock_s) c.time = v.time;
        if (!v.clip || v.clip->samples.empty() || v.paused || v.delay > 0 || mixer.paused) {
            continue;
        }
        const std::vector<float>& s = v.clip->samples;
        const double n = static_cast<double>(s.size());
        const double clip_rate = v.clip->sample_rate > 0 ? v.clip->sample_rate : 44100;
        // Clip samples to advance per output frame: a 22050 Hz clip on a 44100 Hz output at pitch
        // 1 moves 0.5.
        const double step = clip_rate / rate_ * std::abs(v.pitch);
        const float g1 = mixer.gain(v) * distance_fade(v, listener);
        const float g0 = c.gain;
        double pos = c.time * clip_rate;
        for (int i = 0; i < frames; ++i) {
            if (pos >= n) {
                if (!v.loop) break;
                pos = std::fmod(pos, n);
            }
            const size_t i0 = static_cast<size_t>(pos);
            // The last sample blends into the first when looping, otherwise into itself, so the
            // read stays inside the clip.
            const size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.loop ? 0 : i0);
            const float t = static_cast<float>(pos - static_cast<double>(i0));
            const float sample = s[i0] + (s[i1] - s[i0]) * t;
            const float g = g0 + (g1 - g0) * static_cast<float>(i) / static_cast<float>(frames);
            out[i * kChannels] += sample * g;
            out[i * kChannels + 1] += sample * g;
            pos += step;
        }
        c.gain = g1;
        c.time = pos / clip_rate;
    }
    // Forgets voices the mixer no longer has, which keeps the map from growing.
    std::erase_if(cursors_, [&](const auto& kv) { return !live.count(kv.first); });
    for (int i = 0; i < frames * kChannels; ++i) {
        // Many voices at once must not wrap around: a soft knee above 0.8.
        const float x = out[i];
        // Up to 0.8 passes unchanged; 1.0 becomes about 0.95, and larger sums approach 1 without
        // passing it.
        const float a = std::abs(x);
        out[i] = a <= 0.8f ? x : std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), x);
    }
}

void SdlAudioOutput::mix_stream(AudioStream& stream, float gain, Cursor& c, float* out,
                                int frames) {
    // Linear resampling from the stream's rate; `c.time` keeps the fraction between blocks and
    // `stream_prev_` the last frame heard, so block edges join smoothly.
    const double step = static_cast<double>(stream.sample_rate()) / rate_;
    // Here the cursor's time is a fraction of a stream frame, not seconds as for clips; a value
    // outside 0 to 1 restarts at 0.
    double pos = c.time >= 0 && c.time < 1 ? c.time : 0;
    const size_t need = static_cast<size_t>(pos + step * frames);
    stream_in_.assign(need * kChannels + kChannels, 0.0f);
    // Slot 0 is the previous block's last frame and new frames follow it, so position 0.5 lies
    // halfway between old and new.
    stream_in_[0] = c.prev_l;
    stream_in_[1] = c.prev_r;
    const size_t got = stream.read(stream_in_.data() + kChannels, need);
    if (got == 0) return;
    const float g0 = c.gain;
    for (int i = 0; i < frames; ++i) {
        const size_t i0 = static_cast<size_t>(pos);
        // Interpolation needs the frame after i0 as well; when the stream ran short, the rest of
        // the block gets nothing from it.
        if (i0 + 1 > got) break;
        const float t = static_cast<float>(pos - static_cast<double>(i0));
        const float* a = &stream_in_[i0 * kChannels];
        const float* b = a + kChannels;
        const float g = g0 + (gain - g0) * static_cast<float>(i) / static_cast<float>(frames);
        out[i * kChannels] += (a[0] + (b[0] - a[0]) * t) * g;
        out[i * kChannels + 1] += (a[1] + (b[1] - a[1]) * t) * g;
        pos += step;
    }
    c.gain = gain;
    c.prev_l = stream_in_[got * kChannels];
    c.prev_r = stream_in_[got * kChannels + 1];
    c.time = got == need ? pos - static_cast<double>(got) : 0.0;
}

}  // namespace pitlane::sdl

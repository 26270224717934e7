/*
 * Keeps the list of sounding voices and works out how loud each one is. AudioSource copies its
 * settings into an AudioVoice and hands it to AudioMixer::start(), keeping only the id of its main
 * voice; from then on the mixer moves the voice forward each frame and drops it when it ends.
 * Changes on the source reach its voices once per frame, in on_late_frame(). Snapshots supply
 * named group levels that gain() multiplies in, blended while a transition runs. Streamed clips
 * draw on AudioStream, a ring buffer whose writer and reader meet only through two atomic
 * counters.
 */
#include "platform/engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace pitlane {

std::shared_ptr<AudioClip> AudioClip::make(std::string name, float length_s) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->length = std::max(0.0f, length_s);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::from_samples(std::string name, std::vector<float> samples,
                                                   int sample_rate) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->sample_rate = sample_rate > 0 ? sample_rate : 44100;
    // One sample is one frame here: 22050 samples at 44100 Hz last 0.5 seconds. The size must be
    // read before the samples are moved away below.
    c->length = static_cast<float>(samples.size()) / static_cast<float>(c->sample_rate);
    c->samples = std::move(samples);
    return c;
}

// No length is set, since a stream has no known end; advance() keeps such voices until they are
// stopped or their source is gone.
std::shared_ptr<AudioClip> AudioClip::streamed(std::string name,
                                               std::shared_ptr<AudioStream> stream) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    if (stream) c->sample_rate = stream->sample_rate();
    c->stream = std::move(stream);
    return c;
}

// ---------------------------------------------------------------------------------------------
// AudioStream

AudioStream::AudioStream(int sample_rate, size_t capacity_frames, size_t start_frames)
    : sample_rate_(sample_rate > 0 ? sample_rate : 44100),
      capacity_(std::max<size_t>(1, capacity_frames)),
      start_frames_(std::min(start_frames, capacity_)),
      ring_(capacity_ * 2, 0.0f) {}

// The counters hold running totals and are never wrapped to the ring size, so their difference is
// the fill level and a full ring is not mistaken for an empty one.
size_t AudioStream::available() const {
    return static_cast<size_t>(write_total_.load(std::memory_order_acquire) -
                               read_total_.load(std::memory_order_acquire));
}

// Called by the producer, the only side that changes write_total_, hence the relaxed load of it.
// Never overwrites unread frames: what does not fit is left to the caller, who learns it from the
// returned count.
size_t AudioStream::write(const float* stereo, size_t frames) {
    const uint64_t w = write_total_.load(std::memory_order_relaxed);
    const uint64_t r = read_total_.load(std::memory_order_acquire);
    // With a capacity of 8, 10 frames written and 6 read, 4 are queued, so a request for 6 writes
    // 4, into slots 2 to 5.
    const size_t n = std::min(frames, capacity_ - static_cast<size_t>(w - r));
    for (size_t i = 0; i < n; ++i) {
        const size_t at = static_cast<size_t>((w + i) % capacity_) * 2;
        ring_[at] = stereo[i * 2];
        ring_[at + 1] = stereo[i * 2 + 1];
    }
    // The release store comes after the samples are in place, so a reader that sees the new total
    // also sees the samples.
    write_total_.store(w + n, std::memory_order_release);
    return n;
}

// The consumer side of write(), shared by read() and skip(); a null buffer drops the frames. After
// running dry it delivers nothing until the start level is reached, which gives one longer gap
// instead of many short ones.
size_t AudioStream::take(float* stereo, size_t frames) {
    if (waiting_) {
        // At least one frame is required even with a start level of 0.
        if (available() < std::max<size_t>(1, start_frames_)) return 0;
        waiting_ = false;
    }
    const uint64_t r = read_total_.load(std::memory_order_relaxed);
    const uint64_t w = write_total_.load(std::memory_order_acquire);
    const size_t n = std::min(frames, static_cast<size_t>(w - r));
    if (stereo) {
        for (size_t i = 0; i < n; ++i) {
            const size_t at = static_cast<size_t>((r + i) % capacity_) * 2;
            stereo[i * 2] = ring_[at];
            stereo[i * 2 + 1] = ring_[at + 1];
        }
    }
    // Released only after copying, because from here on the writer may reuse these slots.
    read_total_.store(r + n, std::memory_order_release);
    if (n < frames) waiting_ = true;  // ran dry: wait for the start level again
    return n;
}

size_t AudioStream::read(float* stereo, size_t frames) {
    return take(stereo, frames);
}

size_t AudioStream::skip(size_t frames) {
    return take(nullptr, frames);
}

// ---------------------------------------------------------------------------------------------
// Snapshots

void AudioMixerSnapshot::transition_to(float seconds) const {
    // A handle from a failed find_snapshot() has no mixer, and using it does nothing.
    if (mixer_) mixer_->transition_to(name_, seconds);
}

// An existing name gets its values replaced. The returned handle holds the mixer and the name, not
// the snapshot itself, so it still works after a replacement, but the mixer must outlive it.
AudioMixerSnapshot AudioMixer::add_snapshot(std::string name, std::map<std::string, float> values) {
    Snapshot s{name, {values.begin(), values.end()}};
    auto it = std::find_if(snapshots_.begin(), snapshots_.end(),
                           [&](const Snapshot& x) { return x.name == name; });
    if (it == snapshots_.end()) {
        snapshots_.push_back(std::move(s));
    } else {
        *it = std::move(s);
    }
    // The first snapshot added is in force at once, without a transition.
    if (current_.empty()) current_ = name;
    return {this, std::move(name)};
}

AudioMixerSnapshot AudioMixer::find_snapshot(std::string_view name) {
    if (!find(name)) return {};
    return {this, std::string(name)};
}

const AudioMixer::Snapshot* AudioMixer::find(std::string_view name) const {
    for (const Snapshot& s : snapshots_) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

void AudioMixer::transition_to(std::string_view name, float seconds) {
    const Snapshot* target = find(name);
    if (!target) {
        log_error("Audio mixer has no snapshot " + std::string(name));
        return;
    }
    // Start from what is heard now, so a transition that interrupts another does not jump.
    // Everything is read before anything is written (what is heard depends on from_); once
    // every name has its entry, a transition allocates nothing.
    heard_.clear();
    // A name found in several snapshots is listed more than once, harmlessly, since each entry
    // reads the same value. The key pointers stay valid because snapshots_ is not changed here.
    for (const Snapshot& s : snapshots_) {
        for (const auto& kv : s.values) heard_.emplace_back(&kv.first, value(kv.first));
    }
    for (const auto& [name, v] : heard_) {
        if (auto it = from_.find(*name); it != from_.end()) {
            it->second = v;
        } else {
            from_.emplace(*name, v);
        }
    }
    // Must come after the reads above: value() blends towards current_, so switching earlier would
    // record the wrong starting levels.
    current_ = target->name;
    transition_elapsed_ = 0;
    transition_length_ = std::max(0.0f, seconds);
}

// The level heard now. Going from 1.0 to 0.2 over 2 seconds, after 0.5 seconds t is 0.25 and the
// result 0.8. A name missing on either side counts as the fallback there.
float AudioMixer::value(std::string_view name, float fallback) const {
    const Snapshot* cur = find(current_);
    if (!cur) return fallback;
    auto it = cur->values.find(name);
    const float to = it == cur->values.end() ? fallback : it->second;
    if (!in_transition()) return to;
    auto f = from_.find(name);
    const float from = f == from_.end() ? fallback : f->second;
    // A length of 0 counts as finished, which avoids dividing by zero.
    const double t = transition_length_ > 0 ? transition_elapsed_ / transition_length_ : 1.0;
    return from + (to - from) * static_cast<float>(std::clamp(t, 0.0, 1.0));
}

// ---------------------------------------------------------------------------------------------
// Voices

float AudioMixer::gain(const AudioVoice& v) const {
    // Silence only affects the gain: a muted voice still moves forward in advance(), while pausing
    // the mixer halts the voices.
    if (v.muted || paused) return 0;
    float g = v.volume * value("Master") * std::clamp(volume, 0.0f, 1.0f);
    // Master is already in the product, so a voice in that group must not get it twice. Voice
    // volume 0.5, Master 0.8, group 0.5 and full mixer volume give 0.2.
    if (v.group != "Master") g *= value(v.group);
    return std::max(0.0f, g);
}

// Adds the voice and logs it. The returned id is how callers refer to it later; once the voice has
// ended, looking the id up gives null.
uint64_t AudioMixer::start(AudioVoice v, std::string_view source_name) {
    v.id = next_voice_++;
    if (played_.size() >= kPlayedKept) {
        // Dropping the older half in one go keeps the log bounded without shifting it on every
        // start.
        played_.erase(played_.begin(), played_.begin() + kPlayedKept / 2);
    }
    played_.push_back({kept_name(source_name),
                       kept_name(v.clip ? v.clip->name : std::string_view()), v.one_shot,
                       engine_.time().frame_count});
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

// Returns a view of a stored copy, one per distinct name, so log entries stay readable after the
// clip or source is gone and a repeated name allocates nothing.
std::string_view AudioMixer::kept_name(std::string_view name) {
    if (name.empty()) return {};
    for (std::string_view kept : names_) {
        if (kept == name) return kept;
    }
    // Blocks are never resized, since that would break the views already handed out. A name that
    // does not fit opens a new block, made larger if the name needs it.
    if (name_block_used_ + name.size() > name_block_size_) {
        name_block_size_ = std::max(kNameBlock, name.size());
        name_blocks_.push_back(std::make_unique<char[]>(name_block_size_));
        name_block_used_ = 0;
    }
    char* at = name_blocks_.back().get() + name_block_used_;
    std::copy(name.begin(), name.end(), at);
    name_block_used_ += name.size();
    names_.emplace_back(at, name.size());
    return names_.back();
}

AudioVoice* AudioMixer::voice(uint64_t id) {
    for (AudioVoice& v : voices_) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

const AudioVoice* AudioMixer::voice(uint64_t id) const {
    for (const AudioVoice& v : voices_) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

void AudioMixer::stop(uint64_t id) {
    std::erase_if(voices_, [id](const AudioVoice& v) { return v.id == id; });
}

// Removes every voice the source started, one-shots included.
void AudioMixer::stop_source(const AudioSource* source) {
    std::erase_if(voices_, [source](const AudioVoice& v) { return v.owner == source; });
}

void AudioMixer::play_clip_at_point(std::shared_ptr<AudioClip> clip, Vec3 position,
                                    float volume_scale) {
    if (!clip) return;
    AudioVoice v;
    v.clip = std::move(clip);
    v.volume = volume_scale;
    v.one_shot = true;
    v.spatial_blend = 1;
    v.position = position;
    start(std::move(v), "");
}

// Counts starts still in the log, not voices sounding now; the oldest entries are dropped as it
// fills.
int AudioMixer::count_played(std::string_view clip_name) const {
    return static_cast<int>(std::count_if(
        played_.begin(), played_.end(), [&](const PlayRecord& r) { return r.clip == clip_name; }));
}

void AudioMixer::advance(double dt) {
    // A source destroyed without being disabled first takes its sounds with it.
    std::erase_if(voices_, [](const AudioVoice& v) { return v.owner && !v.source; });
    // Voices of destroyed sources are removed above even when no time has passed.
    if (dt <= 0) return;
    // Placed before the pause check, so a snapshot transition runs on while the mixer is paused.
    if (in_transition()) transition_elapsed_ += dt;
    if (paused) return;
    for (AudioVoice& v : voices_) {
        if (v.paused) continue;
        if (v.clip && v.clip->stream) {
            AudioStream& s = *v.clip->stream;
            if (!output_reads_streams) {
                // With no output draining the stream, its frames are dropped at the rate they
                // would have played. The fraction is carried over: 0.016 seconds at 44100 Hz is
                // 705.6 frames, so 705 are skipped and 0.6 is kept for the next frame.
                v.stream_owed += dt * s.sample_rate();
                const auto whole = static_cast<size_t>(v.stream_owed);
                v.stream_owed -= static_cast<double>(whole);
                s.skip(whole);
            }
            v.time = s.seconds_read();
            continue;
        }
        double step = dt;
        // The part of the step left after the delay is played: a delay of 0.03 in a step of 0.1
        // moves the voice by 0.07 at pitch 1.
        if (v.delay > 0) {
            const double wait = std::min(v.delay, step);
            v.delay -= wait;
            step -= wait;
        }
        // The time runs forward for a negative pitch too, so such a voice also reaches its end.
        v.time += step * std::abs(v.pitch);
        const double len = v.clip ? v.clip->length : 0;
        if (v.loop && len > 0) v.time = std::fmod(v.time, len);
    }
    std::erase_if(voices_, [](const AudioVoice& v) {
        if (v.clip && v.clip->stream) return false;
        const double len = v.clip ? v.clip->length : 0;
        // Paused and delayed voices stay. A looping voice stays unless its clip has no length, and
        // the small tolerance absorbs rounding in the summed steps.
        return !v.paused && v.delay <= 0 && (!v.loop || len <= 0) && v.time >= len - 1e-9;
    });
}

void AudioMixer::frame_begin(Engine& engine) {
    // Unscaled time keeps sounds and transitions at normal pace when game time is slowed or
    // stopped.
    advance(engine.time().unscaled_delta_time);
}

void AudioMixer::scene_unloaded(Engine&) {
    std::erase_if(voices_, [](const AudioVoice& v) { return v.owner && !v.source; });
}

// ---------------------------------------------------------------------------------------------
// AudioSource

AudioMixer& AudioSource::mixer() const {
    return engine().service<AudioMixer>();
}

// Copies the settings as they are now; the clip, delay and one-shot flag are left to the caller.
AudioVoice AudioSource::make_voice() const {
    AudioVoice v;
    v.source = const_cast<AudioSource*>(this);
    v.owner = this;
    v.volume = volume;
    v.pitch = pitch;
    v.loop = loop;
    v.spatial_blend = spatial_blend;
    v.position = transform().position();
    v.group = output_group;
    v.muted = mute;
    return v;
}

void AudioSource::play() {
    play_delayed(0);
}

void AudioSource::play_delayed(float delay_s) {
    // Replaces only the main voice, so one-shots of this source ring on. It is stopped even if
    // there is no clip to play next.
    if (main_voice_) mixer().stop(main_voice_);
    main_voice_ = 0;
    if (!clip) return;
    AudioVoice v = make_voice();
    v.clip = clip;
    v.delay = std::max(0.0f, delay_s);
    main_voice_ = mixer().start(std::move(v), name());
}

// The voice id is not kept, so pause(), time() and is_playing() know nothing of one-shots; stop()
// still ends them.
void AudioSource::play_one_shot(std::shared_ptr<AudioClip> c, float volume_scale) {
    if (!c) return;
    AudioVoice v = make_voice();
    v.clip = std::move(c);
    v.volume = volume * volume_scale;
    v.loop = false;
    v.one_shot = true;
    mixer().start(std::move(v), name());
}

void AudioSource::stop() {
    mixer().stop_source(this);
    main_voice_ = 0;
}

void AudioSource::pause() {
    if (AudioVoice* v = mixer().voice(main_voice_)) v->paused = true;
}

void AudioSource::un_pause() {
    if (AudioVoice* v = mixer().voice(main_voice_)) v->paused = false;
}

// A voice still waiting out its delay counts as playing. When the mixer has dropped a finished
// voice, the lookup fails and this turns false, though main_voice_ keeps the old id.
bool AudioSource::is_playing() const {
    const AudioVoice* v = main_voice_ ? mixer().voice(main_voice_) : nullptr;
    return v && !v->paused;
}

float AudioSource::time() const {
    const AudioVoice* v = main_voice_ ? mixer().voice(main_voice_) : nullptr;
    return v ? static_cast<float>(v->time) : 0.0f;
}

void AudioSource::set_time(float seconds) {
    if (AudioVoice* v = mixer().voice(main_voice_)) {
        const double len = v->clip ? v->clip->length : 0;
        // Held within the clip: 5 seconds on a 3 second clip becomes 3, and an unpaused voice that
        // does not loop then ends at the next advance.
        v->time = std::clamp<double>(seconds, 0, len);
    }
}

void AudioSource::play_clip_at_point(Engine& engine, std::shared_ptr<AudioClip> clip, Vec3 position,
                                     float volume) {
    engine.service<AudioMixer>().play_clip_at_point(std::move(clip), position, volume);
}

void AudioSource::on_enable() {
    // Runs on each enabling, not just the first, so switching the source off and on restarts its
    // clip.
    if (play_on_awake && clip) play();
}

void AudioSource::on_disable() {
    stop();
}

void AudioSource::on_late_frame() {
    // Settings changed during the frame reach the voices before the backend reads them.
    AudioMixer& m = mixer();
    const Vec3 pos = transform().position();
    for (const AudioVoice& cv : m.voices()) {
        if (cv.owner != this) continue;
        // The voice is fetched again by id to get a pointer it can be changed through.
        AudioVoice* v = m.voice(cv.id);
        v->position = pos;
        v->muted = mute;
        v->spatial_blend = spatial_blend;
        v->group = output_group;
        // A one-shot keeps the volume, pitch and loop setting it started with; copying the
        // source's volume here would wipe out its volume scale.
        if (!v->one_shot) {
            v->volume = volume;
            v->pitch = pitch;
            v->loop = loop;
        }
    }
}

}  // namespace pitlane

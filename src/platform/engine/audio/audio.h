// Audio as data. Sources start and stop voices in the AudioMixer; the mixer keeps each voice's
// play position on real time (sound goes on while the game is paused by the time scale, and
// stops for the global pause), blends mixer snapshots, and records every start so that tests
// can ask what played. A sound backend reads voices() and gain() each frame and makes the noise;
// without one nothing is heard and everything else behaves the same.
//
//   AudioClip          name, length, optional mono PCM samples (the game synthesises its own)
//   AudioStream        sound made while it plays (a radio stream): a ring of stereo frames that
//                      one thread fills and the sound backend (or, without one, the mixer) empties
//   AudioSource        component: clip, volume, pitch, loop, play / one-shot / stop / pause
//   AudioMixer         engine service: voices, listener volume and pause, snapshots, the record
//   AudioMixerSnapshot a named mix that the mixer can move to over some seconds
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/engine_service.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane {

class Engine;

// A single-producer, single-consumer ring of interleaved stereo float frames. The producer (a
// decoder thread) writes what fits; the consumer (the sound backend's mix, on the main thread)
// reads what is there and hears silence for the rest. Neither side ever waits on the other, and
// the memory is fixed when it is made. Until `start_frames` have been written (again after it
// ran dry) the consumer hears silence, so a short gap in the supply does not crackle.
class AudioStream {
  public:
    AudioStream(int sample_rate, size_t capacity_frames, size_t start_frames = 0);

    int sample_rate() const { return sample_rate_; }
    size_t capacity() const { return capacity_; }
    // Frames waiting to be heard.
    size_t available() const;
    // Room left for the producer.
    size_t space() const { return capacity_ - available(); }

    // Producer: copies up to `frames` frames in; returns how many fitted.
    size_t write(const float* stereo, size_t frames);
    // Consumer: copies up to `frames` frames out; returns how many there were (0 while the
    // stream waits for its start level).
    size_t read(float* stereo, size_t frames);
    // Consumer: drops up to `frames` frames unheard (a mixer without a device keeps time so).
    size_t skip(size_t frames);
    // Frames the consumer has taken in total: the stream's play position.
    uint64_t frames_read() const { return read_total_.load(std::memory_order_acquire); }
    uint64_t frames_written() const { return write_total_.load(std::memory_order_acquire); }
    double seconds_read() const { return static_cast<double>(frames_read()) / sample_rate_; }
    // Consumer: whether it is waiting for the start level.
    bool waiting() const { return waiting_; }

  private:
    size_t take(float* stereo, size_t frames);
    int sample_rate_;
    size_t capacity_;
    size_t start_frames_;
    std::vector<float> ring_;
    std::atomic<uint64_t> write_total_{0};
    std::atomic<uint64_t> read_total_{0};
    bool waiting_ = true;  // consumer side only
};

struct AudioClip {
    std::string name;
    float length = 0;            // seconds
    std::vector<float> samples;  // mono, -1..1; empty for a clip that is only data
    int sample_rate = 44100;
    // Set for a streamed clip: its voice plays whatever the stream holds, never ends by itself
    // and ignores `samples`, `length` and the pitch.
    std::shared_ptr<AudioStream> stream;

    static std::shared_ptr<AudioClip> make(std::string name, float length_s);
    // Length follows from the samples.
    static std::shared_ptr<AudioClip> from_samples(std::string name, std::vector<float> samples,
                                                   int sample_rate);
    static std::shared_ptr<AudioClip> streamed(std::string name,
                                               std::shared_ptr<AudioStream> stream);
};

class AudioMixer;
class AudioSource;

// One sound that is playing (or waiting to start, or paused).
struct AudioVoice {
    uint64_t id = 0;
    Ref<AudioSource> source;  // empty for sounds played at a point (or once the source is gone)
    const AudioSource* owner = nullptr;  // identity of the source, even while it is being destroyed
    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // the source's volume times the one-shot scale
    float pitch = 1;
    bool loop = false;
    bool one_shot = false;
    float spatial_blend = 0;  // 0: flat, 1: fully positional
    Vec3 position{0, 0, 0};   // where it sounds from (follows its source)
    std::string group = "Master";
    double time = 0;      // seconds into the clip
    double delay = 0;     // real seconds until it starts
    bool paused = false;  // by its source
    bool muted = false;
    double stream_owed = 0;  // streams without a device: frames due but not yet dropped
};

// What the null backend remembers about each start.
// The names are the mixer's own copies, kept while it lives: a sound started again costs no
// copy of its names (a race starts sounds all the way round).
struct PlayRecord {
    std::string_view source;  // the source object's name ("" for a sound at a point)
    std::string_view clip;
    bool one_shot = false;
    int64_t frame = 0;
};

// A named mix: volume multipliers by group ("Master", and any group a source outputs to) and
// other values a backend may use (say "Lowpass" in hertz). A small value type: copies refer to
// the same snapshot of the same mixer.
class AudioMixerSnapshot {
  public:
    AudioMixerSnapshot() = default;
    AudioMixerSnapshot(AudioMixer* mixer, std::string name)
        : mixer_(mixer), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    bool valid() const { return mixer_ != nullptr; }
    // Moves the mixer from where it is now to this snapshot over `seconds` of real time.
    void transition_to(float seconds) const;

  private:
    AudioMixer* mixer_ = nullptr;
    std::string name_;
};

class AudioMixer : public EngineService {
  public:
    explicit AudioMixer(Engine& engine) : engine_(engine) {
        voices_.reserve(kVoicesReserved);
        played_.reserve(kPlayedKept);
        names_.reserve(kNamesReserved);
        name_blocks_.reserve(16);
        name_blocks_.push_back(std::make_unique<char[]>(kNameBlock));
        name_block_size_ = kNameBlock;
    }
    // The record keeps the last starts only: a long session must not grow it without end.
    static constexpr size_t kPlayedKept = 1024;

    // ---- the listener ----
    float volume = 1;     // global volume, 0..1
    bool paused = false;  // holds every voice where it is
    // Set by a sound backend that empties streamed voices itself. Without one the mixer drops
    // a frame's worth of each stream every frame, so a stream's play position runs on real time
    // headless too.
    bool output_reads_streams = false;

    // ---- snapshots ----
    // Adds (or replaces) a snapshot. The first one added becomes the current mix.
    AudioMixerSnapshot add_snapshot(std::string name, std::map<std::string, float> values);
    AudioMixerSnapshot find_snapshot(std::string_view name);
    void transition_to(std::string_view snapshot, float seconds);
    // The snapshot last transitioned to (or the first one), "" when there is none.
    const std::string& current_snapshot() const { return current_; }
    bool in_transition() const { return transition_elapsed_ < transition_length_; }
    // A value of the present mix, blended during a transition; `fallback` when no snapshot
    // names it.
    float value(std::string_view name, float fallback = 1) const;

    // ---- voices ----
    const std::vector<AudioVoice>& voices() const { return voices_; }
    // Loudness of a voice now: its volume × its group and "Master" in the mix × the listener
    // volume; 0 when muted or the listener is paused.
    float gain(const AudioVoice& v) const;
    uint64_t start(AudioVoice v, std::string_view source_name);
    AudioVoice* voice(uint64_t id);
    const AudioVoice* voice(uint64_t id) const;
    void stop(uint64_t id);
    void stop_source(const AudioSource* source);
    // A one-shot from a point in the world, belonging to no source.
    void play_clip_at_point(std::shared_ptr<AudioClip> clip, Vec3 position, float volume = 1);

    // ---- the record ----
    const std::vector<PlayRecord>& played() const { return played_; }
    int count_played(std::string_view clip_name) const;
    void clear_played() { played_.clear(); }

    // Moves voices on by `dt` real seconds (the frame does this).
    void advance(double dt);
    void frame_begin(Engine&) override;
    void scene_unloaded(Engine&) override;

  private:
    struct Snapshot {
        std::string name;
        std::map<std::string, float, std::less<>> values;
    };
    const Snapshot* find(std::string_view name) const;

    Engine& engine_;
    // More at once than any scene plays (a field of 48 cars, each with its engine, tyres and
    // gear changes sounding).
    static constexpr size_t kVoicesReserved = 256;
    std::vector<AudioVoice> voices_;
    uint64_t next_voice_ = 1;
    std::vector<PlayRecord> played_;
    // The names played_ points into, each kept once, in blocks made when the mixer is: a race
    // starts sounds it has not played before (a gear change, a skid) and must not allocate.
    std::string_view kept_name(std::string_view name);
    static constexpr size_t kNameBlock = 4096;
    static constexpr size_t kNamesReserved = 256;
    std::vector<std::string_view> names_;
    std::vector<std::unique_ptr<char[]>> name_blocks_;
    size_t name_block_used_ = 0;
    size_t name_block_size_ = 0;

    std::vector<Snapshot> snapshots_;
    std::string current_;
    std::map<std::string, float, std::less<>> from_;           // the mix a transition started from
    std::vector<std::pair<const std::string*, float>> heard_;  // transition_to's work list
    double transition_elapsed_ = 0;
    double transition_length_ = 0;
};

class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool play_on_awake = true;
    bool mute = false;
    float spatial_blend = 0;
    std::string output_group = "Master";

    std::string type_name() const override { return "AudioSource"; }

    // Starts `clip` from the beginning (a clip still playing is cut off).
    void play();
    // The same after `delay_s` real seconds.
    void play_delayed(float delay_s);
    // Plays `c` once beside whatever else the source plays; stop() cuts it too.
    void play_one_shot(std::shared_ptr<AudioClip> c, float volume_scale = 1);
    void stop();
    void pause();
    void un_pause();
    // The main clip is playing (or paused, or waiting to start); one-shots do not count.
    bool is_playing() const;
    // Seconds into the main clip.
    float time() const;
    void set_time(float seconds);

    // Plays a clip once at a point, with no source.
    static void play_clip_at_point(Engine& engine, std::shared_ptr<AudioClip> clip, Vec3 position,
                                   float volume = 1);

  protected:
    void on_enable() override;
    void on_disable() override;
    void on_late_frame() override;

  private:
    AudioMixer& mixer() const;
    AudioVoice make_voice() const;
    uint64_t main_voice_ = 0;
};

}  // namespace pitlane

// Sound output: plays the AudioMixer's voices through an SDL audio device. Each frame the
// mixer's voices are mixed a little ahead of the device (about 70 ms queued) with their gain
// (source volume × snapshot groups × global volume; silent while the mixer is paused), pitch,
// looping and a simple distance fade for positional sounds. The output keeps its own play
// position per voice and follows the mixer's when they drift apart (a seek, a restart).
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/audio.h"

namespace pitlane::sdl {

class SdlAudioOutput {
  public:
    // Needs SDL's audio subsystem; null with `why` filled when no device opens.
    static std::unique_ptr<SdlAudioOutput> open(std::string& why);
    // No device: only mix() works (tests).
    static std::unique_ptr<SdlAudioOutput> without_device(int sample_rate);
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Tops the device's queue up from the mixer. `quiet` (window in the background) empties it
    // and holds the device.
    void update(const AudioMixer& mixer, const Vec3& listener, bool quiet);

    int sample_rate() const { return rate_; }

    // Mixes `frames` stereo frames of the voices into `out` (interleaved, added to what is
    // there) and moves the play positions on; exposed for tests.
    void mix(const AudioMixer& mixer, const Vec3& listener, float* out, int frames);

  private:
    SdlAudioOutput() = default;
    struct Cursor {
        double time = 0;  // seconds into the clip
        float gain = 0;   // last block's gain, ramped from to avoid clicks
        bool seen = false;
        float prev_l = 0, prev_r = 0;  // streams: the last frame heard
    };
    void mix_stream(AudioStream& stream, float gain, Cursor& c, float* out, int frames);
    std::vector<float> stream_in_;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    bool held_ = false;
    std::map<uint64_t, Cursor> cursors_;
    std::vector<float> buffer_;
};

}  // namespace pitlane::sdl

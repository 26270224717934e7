// StreamRadioPlayer: the real internet radio. One worker thread per connection fetches the
// station with libcurl (asking for ICY metadata), a second decodes MP3 or Ogg Vorbis into the
// audio stream the mixer plays. The stream's ring is the buffer that carries the sound through
// short stalls and reconnections; a connection that fails or goes quiet is retried with a
// growing pause. Nothing on the main thread waits for the network: update() only takes what the
// workers left in a queue and turns it into the player's events.
//
// Memory is bounded whatever a server sends: the byte queue between the two threads, the audio
// ring, one metadata block and the header lines (cut at a fixed length) are all the player holds.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/audio/audio.h"
#include "platform/radio/radio.h"

namespace pitlane::radio {

struct StreamPlayerConfig {
    float connect_timeout_s = 10;  // to open the connection and get the answer's headers
    float stall_timeout_s = 10;    // no byte for this long: the connection is dropped
    float backoff_first_s = 1;     // pause before the first retry, doubled each time
    float backoff_max_s = 30;
    float buffer_s = 10;             // audio held ahead of what is heard
    float start_s = 1;               // heard once this much is buffered (again after a gap)
    size_t byte_queue = 256 * 1024;  // undecoded bytes held between the threads
};

class StreamRadioPlayer : public RadioPlayer {
  public:
    explicit StreamRadioPlayer(std::vector<RadioStation> stations, StreamPlayerConfig config = {});
    ~StreamRadioPlayer() override;
    StreamRadioPlayer(const StreamRadioPlayer&) = delete;
    StreamRadioPlayer& operator=(const StreamRadioPlayer&) = delete;

    void play() override;
    void stop() override;
    void next() override;
    bool is_playing() const override { return playing_; }
    bool is_on() const override { return playing_ || gave_up_; }
    bool on_air() const override { return playing_ && on_air_; }
    void update() override;
    const RadioStation& station() const override;
    int64_t station_bytes() const override;
    float station_play_time() const override;
    std::shared_ptr<AudioClip> audio_clip() const override { return clip_; }

    const std::vector<RadioStation>& stations() const { return stations_; }
    int station_index() const { return index_; }
    // Bytes held between the threads and frames in the ring, for tests of bounded memory.
    size_t queued_bytes() const;

    struct Session;  // one play of one station, shared with its worker threads

  private:
    std::vector<RadioStation> stations_;
    StreamPlayerConfig config_;
    int index_ = 0;
    bool playing_ = false;
    bool gave_up_ = false;              // the station failed for good while the radio was on
    bool on_air_ = false;               // the station's sound is coming, no error since
    std::shared_ptr<Session> session_;  // shared with its network thread, which may outlive it
    std::shared_ptr<AudioClip> clip_;
    // What the decoding library printed, written to the log a few lines a play.
    void log_decoder_messages();
    int decoder_lines_ = 0;
    int64_t decoder_left_out_ = 0;
    float final_play_time_ = 0;  // the totals of the last play, after it stopped
    int64_t final_bytes_ = 0;
    struct Pending {
        uint64_t frame = 0;
        RadioRecord record;
    };
    Pending pending_;
    bool has_pending_ = false;
};

}  // namespace pitlane::radio

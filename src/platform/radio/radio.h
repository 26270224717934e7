// The internet-radio package: what the game calls. A RadioPlayer plays one station of a list at
// a time and tells what happens through six events, always on the main thread (from update(),
// which SimpleRadio calls every frame): playback start and end, the play time while playing, an
// error text, a new record (title and artist) and the seconds until a record announced by the
// station becomes audible. Totals count downloaded bytes per station and for the whole run.
//
// StreamRadioPlayer (stream_player.h) is the real player; tests hand RadioMnger players of
// their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/object.h"

namespace pitlane::radio {

struct RadioStation {
    std::string name;
    std::string url;  // http:// or https:// only
};

// What a station says is playing. ICY streams give "Artist - Title" in one text; Ogg streams
// give the two as comments.
struct RadioRecord {
    std::string title;
    std::string artist;
    bool operator==(const RadioRecord&) const = default;
};

// A list of handlers; subscribe returns the id unsubscribe takes.
template <typename... Args>
class RadioEvent {
  public:
    using Fn = std::function<void(Args...)>;
    uint64_t subscribe(Fn fn) {
        handlers_.push_back({++next_, std::move(fn)});
        return next_;
    }
    void unsubscribe(uint64_t id) {
        std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
    }
    size_t count() const { return handlers_.size(); }
    void invoke(Args... args) const {
        const auto copy = handlers_;  // a handler may unsubscribe itself
        for (const Handler& h : copy) h.fn(args...);
    }

  private:
    struct Handler {
        uint64_t id;
        Fn fn;
    };
    std::vector<Handler> handlers_;
    uint64_t next_ = 0;
};

class RadioPlayer {
  public:
    virtual ~RadioPlayer() = default;

    RadioEvent<const RadioStation&> OnPlaybackStart;
    RadioEvent<const RadioStation&> OnPlaybackEnd;
    RadioEvent<const RadioStation&, float> OnAudioPlayTime;  // seconds of play
    RadioEvent<const RadioStation&, const std::string&> OnErrorInfo;
    RadioEvent<const RadioStation&, const RadioRecord&> OnRecordChange;
    RadioEvent<const RadioStation&, const RadioRecord&, float> OnNextRecordDelay;  // seconds left

    virtual void play() = 0;
    virtual void stop() = 0;
    // The next station of the list (wrapping), playing if the radio was playing.
    virtual void next() = 0;
    // A station is being played (connecting, playing or trying again).
    virtual bool is_playing() const = 0;
    // The radio is switched on: playing, or its station failed for good and NEXT plays the next.
    virtual bool is_on() const { return is_playing(); }
    // The station's sound is coming (no error since it last started).
    virtual bool on_air() const { return is_playing(); }
    // Delivers what the workers found since the last call; main thread only.
    virtual void update() = 0;

    virtual const RadioStation& station() const = 0;
    // The playing station's totals: bytes downloaded and seconds of play since it started.
    virtual int64_t station_bytes() const = 0;
    virtual float station_play_time() const = 0;
    // What to play through the mixer (the stream's voice); empty when there is nothing.
    virtual std::shared_ptr<AudioClip> audio_clip() const { return nullptr; }

    // Bytes downloaded by every player in this run.
    static int64_t total_bytes();
    static void add_total_bytes(int64_t n);
};

// Whether the device has a network connection out: whether an interface other than loopback
// has a default route (two small files of the kernel). A station that does not answer says
// nothing about the network (internet_probe.h watches the station). Never waits on the network.
bool internet_available();
// Tests force an answer (or, with `reset`, go back to asking the system).
void force_internet_available(bool available, bool reset = false);

// The package's simple player component: holds a player and pumps it every frame.
class SimpleRadio : public Component {
  public:
    std::shared_ptr<RadioPlayer> player;  // the underlying player; may be empty
    bool play_on_start = false;

    std::string type_name() const override { return "SimpleRadio"; }

  protected:
    void on_first_frame() override;
    void on_frame() override;
    void on_destroy() override;

  private:
    std::shared_ptr<AudioClip> playing_clip_;
};

}  // namespace pitlane::radio

#include "platform/radio/stream_player.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

#include "platform/engine/core/log.h"
#include "platform/radio/decoder.h"
#include "platform/radio/icy.h"
#include "platform/radio/station_list.h"

namespace pitlane::radio {

namespace {

using Clock = std::chrono::steady_clock;

// What the workers tell the main thread.
struct StartedEvent {};
struct StoppedEvent {};  // the station gave up for good
struct ErrorEvent {
    std::string text;
};

// A record and the ring position (frames written) at which it becomes audible.
struct TimedRecord {
    uint64_t frame = 0;
    RadioRecord record;
};

constexpr const char* kNoAnswer = "No answer from the station";
// The station answered, then sent nothing of its stream.
constexpr const char* kStreamStopped = "The stream stopped";

constexpr size_t kMaxHeaderLine = 1024;
constexpr size_t kMaxIcyHead = 16 * 1024;
constexpr size_t kMaxHeaderBytes = 64 * 1024;  // all header lines of one answer and its redirects
constexpr size_t kMaxWaitingTitles = 64;
// What the decoding library says of a damaged stream: a few lines a play, then only how many.
constexpr int kMaxDecoderLines = 5;

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct StreamRadioPlayer::Session : ByteSource {
    RadioStation station;
    StreamPlayerConfig config;
    std::shared_ptr<AudioStream> stream;

    std::mutex mu;
    std::condition_variable cv;
    bool stopping = false;

    // The byte queue from the network thread to the decoder of the present connection.
    std::deque<uint8_t> bytes;
    bool bytes_end = false;
    bool decoder_gone = false;  // the decoder of this connection has stopped reading
    uint64_t bytes_taken = 0;   // audio bytes the decoder has read in this connection

    // ICY titles waiting for the decoder to reach their byte, then for the listener.
    std::vector<std::pair<uint64_t, RadioRecord>> titles_at_byte;
    std::vector<TimedRecord> records;
    std::vector<std::variant<StartedEvent, StoppedEvent, ErrorEvent>> events;

    std::atomic<int64_t> downloaded{0};
    double frames_before = 0;  // seconds heard on rings that were replaced (main thread)
    uint64_t frames_heard = 0;
    CURLM* multi = nullptr;

    // The last owner may be the network thread itself, after the player has let go.
    ~Session() override {
        if (multi) curl_multi_cleanup(multi);
    }

    void post(std::variant<StartedEvent, StoppedEvent, ErrorEvent> e) {
        std::lock_guard lock(mu);
        events.push_back(std::move(e));
    }

    bool stop_requested() {
        std::lock_guard lock(mu);
        return stopping;
    }

    // ---- the decoder's side of the byte queue ----
    size_t read(uint8_t* out, size_t n) override {
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return stopping || !bytes.empty() || bytes_end; });
        if (stopping) return 0;
        const size_t take = std::min(n, bytes.size());
        std::copy_n(bytes.begin(), take, out);
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        bytes_taken += take;
        cv.notify_all();
        return take;
    }

    // ---- the network side ----
    struct Connection {
        Session* s = nullptr;
        long status = 0;
        std::string content_type;
        size_t metaint = 0;
        bool answered = false;               // a status line came
        bool checked = false;                // status and type looked at
        bool permanent = false;              // do not retry
        std::atomic<bool> got_audio{false};  // set by the decoder, read by the network thread
        Clock::time_point started = Clock::now();
        Clock::time_point checked_at{};
        std::string failure;
        std::unique_ptr<IcyDemuxer> icy;
        std::optional<StreamFormat> format;
        std::thread decoder;
        Clock::time_point last_byte = Clock::now();
        CURL* easy = nullptr;
        size_t header_bytes = 0;  // of this answer and the redirects before it
        std::string icy_head;     // "ICY 200 OK" answers: their headers, read by us
        long icy_status = 0;
        RadioRecord last_title;  // the last title the metadata gave
    };

    static size_t on_header(char* data, size_t size, size_t count, void* user) {
        auto* c = static_cast<Connection*>(user);
        const size_t n = size * count;
        // A station's headers are a few hundred bytes; a server that sends megabytes of them
        // is refused by name, not by running out of memory.
        c->header_bytes += n;
        if (c->header_bytes > kMaxHeaderBytes) {
            c->failure = "The station's headers are too large";
            c->permanent = true;
            return 0;
        }
        std::string_view line(data, std::min(n, kMaxHeaderLine));
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        const auto value_of = [&](std::string_view key) -> std::optional<std::string_view> {
            if (line.size() < key.size()) return std::nullopt;
            for (size_t i = 0; i < key.size(); ++i) {
                if (std::tolower(static_cast<unsigned char>(line[i])) != key[i])
                    return std::nullopt;
            }
            std::string_view v = line.substr(key.size());
            while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
            return v;
        };
        if (line.starts_with("HTTP/") || line.starts_with("ICY ")) {
            c->answered = true;
            c->content_type.clear();  // a new answer (after a redirect)
            c->metaint = 0;
        } else if (auto v = value_of("content-type:")) {
            c->content_type = std::string(*v);
        } else if (auto v = value_of("icy-metaint:")) {
            size_t m = 0;
            for (char ch : *v) {
                if (ch < '0' || ch > '9' || m > 1'000'000) break;
                m = m * 10 + static_cast<size_t>(ch - '0');
            }
            c->metaint = m;
        }
        c->last_byte = Clock::now();
        return n;
    }

    // Looks at the answer once, before its first body byte.
    bool check_answer(Connection& c, CURL* easy) {
        c.checked = true;
        c.checked_at = Clock::now();
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &c.status);
        if (c.status == 0) c.status = c.icy_status;
        if (c.status >= 400 || (c.status != 0 && c.status < 200) || c.status >= 300) {
            c.failure = "HTTP " + std::to_string(c.status);
            c.permanent = c.status < 500;
            return false;
        }
        c.format = format_of_content_type(c.content_type);
        if (!c.format) {
            c.failure = "Unsupported stream type: " +
                        clean_utf8(c.content_type.empty() ? "none" : c.content_type, 80);
            c.permanent = true;
            return false;
        }
        c.icy = std::make_unique<IcyDemuxer>(c.metaint);
        {
            std::lock_guard lock(mu);
            bytes.clear();
            bytes_end = false;
            decoder_gone = false;
            bytes_taken = 0;
            titles_at_byte.clear();
        }
        c.decoder = std::thread([this, &c] { decode(c); });
        return true;
    }

    static size_t on_body(char* data, size_t size, size_t count, void* user) {
        auto* c = static_cast<Connection*>(user);
        Session& s = *c->s;
        const size_t n = size * count;
        c->last_byte = Clock::now();
        s.downloaded.fetch_add(static_cast<int64_t>(n));
        RadioPlayer::add_total_bytes(static_cast<int64_t>(n));
        bool ok = true;
        c->icy->feed(
            reinterpret_cast<const uint8_t*>(data), n,
            [&](const uint8_t* audio, size_t len) {
                if (ok) ok = s.push_audio(audio, len);
            },
            [&](std::string_view block) {
                auto rec = parse_icy_block(block);
                // Servers repeat the title in block after block; only a change is news.
                if (!rec || *rec == c->last_title) return;
                c->last_title = *rec;
                std::lock_guard lock(s.mu);
                // However fast titles change, a bounded number wait for their audio.
                if (s.titles_at_byte.size() >= kMaxWaitingTitles) {
                    s.titles_at_byte.erase(s.titles_at_byte.begin());
                }
                s.titles_at_byte.push_back({c->icy->audio_bytes(), std::move(*rec)});
            });
        return ok ? n : 0;
    }

    // Waits for room in the byte queue; false when told to stop.
    bool push_audio(const uint8_t* data, size_t n) {
        std::unique_lock lock(mu);
        while (n > 0) {
            cv.wait(lock,
                    [&] { return stopping || decoder_gone || bytes.size() < config.byte_queue; });
            if (stopping || decoder_gone) return false;
            const size_t take = std::min(n, config.byte_queue - bytes.size());
            bytes.insert(bytes.end(), data, data + take);
            data += take;
            n -= take;
            cv.notify_all();
        }
        return true;
    }

    static int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* c = static_cast<Connection*>(user);
        const auto now = Clock::now();
        const float quiet_s = std::chrono::duration<float>(now - c->last_byte).count();
        // From the start, not from the last byte: a server that trickles its headers a byte a
        // second has not answered either.
        const float waiting_s = std::chrono::duration<float>(now - c->started).count();
        if (!c->checked && (quiet_s > c->s->config.connect_timeout_s ||
                            waiting_s > 2 * c->s->config.connect_timeout_s)) {
            c->failure = c->answered ? kStreamStopped : kNoAnswer;
            return 1;
        }
        // Bytes that never decode (a page sent as audio/mpeg, a trickle too slow to fill a
        // frame) are no stream either.
        if (c->checked && !c->got_audio.load() &&
            std::chrono::duration<float>(now - c->checked_at).count() >
                c->s->config.stall_timeout_s) {
            c->failure = "The station sends nothing that plays";
            return 1;
        }
        if (c->checked && quiet_s > c->s->config.stall_timeout_s) {
            c->failure = "Stream stalled";
            return 1;
        }
        return c->s->stop_requested() ? 1 : 0;
    }

    void decode(Connection& c) {
        std::string why;
        auto decoder = StreamDecoder::open(*c.format, *this, why);
        if (!decoder) {
            if (!stop_requested()) post(ErrorEvent{why});
            return finish_decoder();
        }
        std::vector<float> pcm(4096 * 2);
        bool announced = false;
        uint64_t written = 0;
        std::shared_ptr<AudioStream> out;
        while (true) {
            const size_t frames = decoder->decode(pcm.data(), 4096);
            if (frames == 0) {
                if (!decoder->error().empty() && !stop_requested())
                    post(ErrorEvent{decoder->error()});
                break;
            }
            if (!out) {
                out = stream_for_rate(decoder->sample_rate());
                written = out->frames_written();
            }
            AudioStream* stream = out.get();
            place_titles(written, decoder->take_record());
            size_t done = 0;
            while (done < frames) {
                done += stream->write(pcm.data() + done * 2, frames - done);
                if (done < frames) {
                    std::unique_lock lock(mu);
                    if (cv.wait_for(lock, std::chrono::milliseconds(5), [&] { return stopping; })) {
                        return;
                    }
                }
            }
            written += frames;
            if (!announced) {
                announced = true;
                c.got_audio = true;
                post(StartedEvent{});
            }
        }
        finish_decoder();
    }

    // The ring of the last connection when it has the same rate (so what is buffered plays on
    // across a reconnection), else a new one that the main thread picks up.
    std::shared_ptr<AudioStream> stream_for_rate(int rate) {
        std::lock_guard lock(mu);
        if (rate <= 0) rate = 44100;
        if (!stream || stream->sample_rate() != rate) {
            stream =
                std::make_shared<AudioStream>(rate, static_cast<size_t>(config.buffer_s * rate),
                                              static_cast<size_t>(config.start_s * rate));
            if (stream) frames_before += static_cast<double>(frames_heard) / stream->sample_rate();
            frames_heard = 0;
        }
        return stream;
    }

    // The decoder is done: the network side stops feeding it.
    void finish_decoder() {
        std::lock_guard lock(mu);
        decoder_gone = true;
        bytes.clear();
        cv.notify_all();
    }

    // The connection is done: the decoder plays out what it has and ends.
    void end_of_bytes() {
        std::lock_guard lock(mu);
        bytes_end = true;
        cv.notify_all();
    }

    void place_titles(uint64_t frame, std::optional<RadioRecord> in_stream) {
        std::lock_guard lock(mu);
        for (auto it = titles_at_byte.begin(); it != titles_at_byte.end();) {
            if (it->first > bytes_taken) {
                ++it;
                continue;
            }
            records.push_back({frame, std::move(it->second)});
            it = titles_at_byte.erase(it);
        }
        if (in_stream) {
            records.push_back(
                {frame, RadioRecord{clean_utf8(in_stream->title), clean_utf8(in_stream->artist)}});
        }
        if (records.size() > kMaxWaitingTitles) records.erase(records.begin());
    }

    // One connection, from the request to its end. True when it is worth trying again.
    bool connect_once(bool& played) {
        Connection c;
        c.s = this;
        CURL* easy = curl_easy_init();
        c.easy = easy;
        curl_slist* headers = curl_slist_append(nullptr, "Icy-MetaData: 1");
        curl_easy_setopt(easy, CURLOPT_URL, station.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "pitlane-radio/1");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(config.connect_timeout_s * 1000));
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Session::on_header);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &c);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Session::write_entry);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &c);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Session::on_progress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &c);
        // Old servers answer "ICY 200 OK" instead of an HTTP status line.
        curl_easy_setopt(easy, CURLOPT_HTTP09_ALLOWED, 1L);
        curl_multi_add_handle(multi, easy);

        CURLcode result = CURLE_OK;
        bool done = false;
        const auto started = Clock::now();
        while (!done) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
                if (m->msg == CURLMSG_DONE) {
                    result = m->data.result;
                    done = true;
                }
            }
            if (done || stop_requested()) break;
            // No answer at all (a server that accepts and says nothing) counts as a stall too.
            if (!c.checked && std::chrono::duration<float>(Clock::now() - started).count() >
                                  config.connect_timeout_s) {
                c.failure = c.answered ? kStreamStopped : kNoAnswer;
                break;
            }
            if (c.checked && std::chrono::duration<float>(Clock::now() - c.last_byte).count() >
                                 config.stall_timeout_s) {
                c.failure = "Stream stalled";
                break;
            }
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        // An answer without a body (a bare 404) never reached check_answer: its status still
        // says why the station does not play.
        if (!c.checked && c.failure.empty() && result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            if (status >= 300) {
                c.failure = "HTTP " + std::to_string(status);
                c.permanent = status < 500;
            }
        }
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
        end_of_bytes();
        if (c.decoder.joinable()) c.decoder.join();
        played = played || c.got_audio.load();
        if (stop_requested()) return false;
        if (c.failure.empty() && result == CURLE_OUT_OF_MEMORY && !c.checked) {
            // What curl says of a header line past its own limit.
            c.failure = "The station's headers are too large";
            c.permanent = true;
        }
        if (c.failure.empty()) {
            // Nothing listening at the station's address: the network is fine, the station is not.
            if (result == CURLE_COULDNT_CONNECT) c.failure = kNoAnswer;
        }
        if (c.failure.empty()) {
            c.failure = result == CURLE_OK
                            ? "Stream ended"
                            : "Connection failed: " + std::string(curl_easy_strerror(result));
        }
        post(ErrorEvent{c.failure});
        return !c.permanent;
    }

    static size_t write_entry(char* data, size_t size, size_t count, void* user) {
        auto* c = static_cast<Connection*>(user);
        const size_t n = size * count;
        if (!c->checked) {
            long status = 0;
            curl_easy_getinfo(c->easy, CURLINFO_RESPONSE_CODE, &status);
            if (status == 0) {
                // Old servers answer "ICY 200 OK" and headers that curl takes for an HTTP/0.9
                // body: read them here.
                c->icy_head.append(
                    data, std::min(n, kMaxIcyHead - std::min(kMaxIcyHead, c->icy_head.size())));
                const size_t end = c->icy_head.find("\r\n\r\n");
                if (end == std::string::npos) {
                    if (c->icy_head.size() >= kMaxIcyHead || !c->icy_head.starts_with("ICY")) {
                        c->failure = "Not an audio stream";
                        c->permanent = true;
                        return 0;
                    }
                    return n;
                }
                const size_t body_at = n - (c->icy_head.size() - (end + 4));
                std::string head = c->icy_head.substr(0, end + 2);
                for (size_t at = 0; at < head.size();) {
                    const size_t eol = head.find("\r\n", at);
                    std::string line = head.substr(at, eol - at);
                    if (line.starts_with("ICY ")) {
                        c->icy_status = std::atol(line.c_str() + 4);
                    } else {
                        on_header(line.data(), 1, line.size(), c);
                    }
                    at = eol + 2;
                }
                if (!c->s->check_answer(*c, c->easy)) return 0;
                if (body_at >= n) return n;
                return on_body(data + body_at, 1, n - body_at, user) == n - body_at ? n : 0;
            }
            if (!c->s->check_answer(*c, c->easy)) return 0;
        }
        return on_body(data, size, count, user);
    }

    void run() {
        if (!acceptable_url(station.url)) {
            post(ErrorEvent{"Not an http or https address: " + clean_utf8(station.url, 120)});
            post(StoppedEvent{});
            return;
        }
        float backoff = config.backoff_first_s;
        while (!stop_requested()) {
            bool played = false;
            if (!connect_once(played)) break;
            if (played) backoff = config.backoff_first_s;  // it worked for a while: start over
            std::unique_lock lock(mu);
            if (cv.wait_for(lock, std::chrono::duration<float>(backoff),
                            [&] { return stopping; })) {
                return;
            }
            backoff = std::min(backoff * 2, config.backoff_max_s);
        }
        if (!stop_requested()) post(StoppedEvent{});
    }
};

StreamRadioPlayer::StreamRadioPlayer(std::vector<RadioStation> stations, StreamPlayerConfig config)
    : stations_(std::move(stations)), config_(config) {
    if (stations_.empty()) stations_ = default_stations();
    init_curl_once();
}

StreamRadioPlayer::~StreamRadioPlayer() {
    stop();
}

const RadioStation& StreamRadioPlayer::station() const {
    return stations_[static_cast<size_t>(index_)];
}

void StreamRadioPlayer::play() {
    gave_up_ = false;
    if (playing_) return;
    on_air_ = false;
    auto s = std::make_shared<Session>();
    s->station = station();
    s->config = config_;
    s->multi = curl_multi_init();
    session_ = s;
    playing_ = true;
    // The thread owns its session: nobody ever waits for it (a name lookup in curl's resolver
    // does not wake on the stop flag and may take many seconds), and it ends on its own.
    std::thread([s] { s->run(); }).detach();
}

void StreamRadioPlayer::stop() {
    gave_up_ = false;
    on_air_ = false;
    if (!session_) return;
    {
        std::lock_guard lock(session_->mu);
        session_->stopping = true;
        session_->cv.notify_all();
    }
    curl_multi_wakeup(session_->multi);
    log_decoder_messages();
    if (decoder_left_out_ > 0) {
        log_info("Radio decoder: " + std::to_string(decoder_left_out_) +
                 " more warnings about this play left out");
    }
    decoder_lines_ = 0;
    decoder_left_out_ = 0;
    final_play_time_ = station_play_time();
    final_bytes_ = station_bytes();
    session_.reset();
    clip_.reset();
    if (playing_) {
        playing_ = false;
        OnPlaybackEnd.invoke(station());
    }
}

void StreamRadioPlayer::next() {
    const bool was = playing_ || gave_up_;
    stop();
    index_ = (index_ + 1) % static_cast<int>(stations_.size());
    if (was) play();
}

void StreamRadioPlayer::log_decoder_messages() {
    size_t dropped = 0;
    for (const std::string& line : take_decoder_messages(dropped)) {
        if (decoder_lines_ < kMaxDecoderLines) {
            log_info("Radio decoder: " + line);
            ++decoder_lines_;
        } else {
            ++decoder_left_out_;
        }
    }
    decoder_left_out_ += static_cast<int64_t>(dropped);
}

void StreamRadioPlayer::update() {
    log_decoder_messages();
    if (!session_) return;
    Session& s = *session_;
    std::vector<std::variant<StartedEvent, StoppedEvent, ErrorEvent>> events;
    std::vector<TimedRecord> records;
    std::shared_ptr<AudioStream> stream;
    {
        std::lock_guard lock(s.mu);
        events.swap(s.events);
        stream = s.stream;
    }
    if (stream && (!clip_ || clip_->stream != stream)) {
        clip_ = AudioClip::streamed(s.station.name, stream);
    }
    const RadioStation st = s.station;
    for (auto& e : events) {
        if (std::holds_alternative<StartedEvent>(e)) {
            on_air_ = true;
            OnPlaybackStart.invoke(st);
        } else if (auto* err = std::get_if<ErrorEvent>(&e)) {
            on_air_ = false;
            OnErrorInfo.invoke(st, err->text);
        } else {
            // The station gave up for good; the radio stays on, so NEXT plays the next one.
            stop();
            gave_up_ = true;
            return;
        }
    }
    if (!stream) return;
    const uint64_t heard = stream->frames_read();
    {
        std::lock_guard lock(s.mu);
        s.frames_heard = heard;
        // Records whose audio has been reached are announced; the next one waiting tells how
        // long it has to go.
        while (!s.records.empty() && s.records.front().frame <= heard) {
            records.push_back(std::move(s.records.front()));
            s.records.erase(s.records.begin());
        }
        if (!s.records.empty()) {
            pending_ = {s.records.front().frame, s.records.front().record};
            has_pending_ = true;
        } else {
            has_pending_ = false;
        }
    }
    for (const TimedRecord& r : records) OnRecordChange.invoke(st, r.record);
    if (has_pending_) {
        const float left =
            static_cast<float>(pending_.frame - heard) / static_cast<float>(stream->sample_rate());
        OnNextRecordDelay.invoke(st, pending_.record, left);
    }
    if (playing_ && heard > 0) OnAudioPlayTime.invoke(st, station_play_time());
}

int64_t StreamRadioPlayer::station_bytes() const {
    return session_ ? session_->downloaded.load() : final_bytes_;
}

float StreamRadioPlayer::station_play_time() const {
    if (!session_) return final_play_time_;
    Session& s = *session_;
    std::lock_guard lock(s.mu);
    const double rate = s.stream ? s.stream->sample_rate() : 44100;
    return static_cast<float>(s.frames_before + static_cast<double>(s.frames_heard) / rate);
}

size_t StreamRadioPlayer::queued_bytes() const {
    if (!session_) return 0;
    std::lock_guard lock(session_->mu);
    return session_->bytes.size() + (session_->stream ? session_->stream->available() * 8 : 0);
}

}  // namespace pitlane::radio

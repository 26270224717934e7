/*
 * Turns the bytes of a ByteSource into interleaved stereo float frames. StreamDecoder::open builds
 * the decoder for the format and runs its start(), which gives the library a static callback to
 * pull from; later decode() calls read the source through that callback, on the caller's thread. A
 * failed start fills `why`, a later failure error_. What is printed to stderr on a thread inside
 * an InLibrary scope is cut into lines and queued behind g_messages_mu until
 * take_decoder_messages() empties the queue.
 */
#include "platform/radio/decoder.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace pitlane::radio {

// Case, blanks and parameters make no difference: "Audio/MPEG; charset=x" is cut at the semicolon
// and lowered to "audio/mpeg". Without a semicolon find() gives npos and substr keeps the whole
// text.
std::optional<StreamFormat> format_of_content_type(std::string_view ct) {
    ct = ct.substr(0, ct.find(';'));
    std::string t;
    for (char c : ct) {
        if (c != ' ' && c != '\t')
            t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (t == "audio/mpeg" || t == "audio/mp3" || t == "audio/mpeg3" || t == "audio/x-mpeg") {
        return StreamFormat::Mp3;
    }
    if (t == "application/ogg" || t == "audio/ogg" || t == "audio/vorbis" || t == "audio/x-ogg" ||
        t == "audio/x-vorbis+ogg") {
        return StreamFormat::Vorbis;
    }
    return std::nullopt;
}

size_t MemorySource::read(uint8_t* out, size_t n) {
    const size_t take = std::min(n, bytes_.size() - at_);
    std::memcpy(out, bytes_.data() + at_, take);
    at_ += take;
    return take;
}

namespace {

// ---------------------------------------------------------------------------------------------
// What the decoding library prints itself
//
// libmpg123 writes some warnings about damaged frames straight to stderr, whatever its quiet
// flag says ("Truncating stereo boundary to sideband limit."): a station that sends bad bytes
// would scribble over the terminal the game was started from. So the process's `stderr` (a
// plain variable in glibc, which libraries read at each call) becomes a stream of ours the
// first time an MP3 decoder starts. What a thread writes there while it is inside the decoding
// library is kept for the log; what anything else writes goes on to the real stderr unchanged.

constexpr size_t kMaxHeldMessages = 64;
constexpr size_t kMaxMessageBytes = 300;

// Guards the queue and the drop count, which are shared by all threads; t_partial is per thread
// and needs no lock.
std::mutex g_messages_mu;
std::deque<std::string> g_messages;
size_t g_messages_dropped = 0;
std::FILE* g_real_stderr = nullptr;
thread_local bool t_in_library = false;
thread_local std::string t_partial;

void keep_line(std::string line) {
    std::lock_guard lock(g_messages_mu);
    // A full queue keeps its oldest lines and counts the new ones: 70 lines between two takes
    // leave 64 held and 6 dropped.
    if (g_messages.size() >= kMaxHeldMessages) {
        ++g_messages_dropped;
        return;
    }
    g_messages.push_back(std::move(line));
}

ssize_t routed_write(void*, const char* data, size_t n) {
    if (!t_in_library) {
        std::fwrite(data, 1, n, g_real_stderr);
        std::fflush(g_real_stderr);
        return static_cast<ssize_t>(n);
    }
    // A line may arrive in several writes, so its start waits in t_partial until the newline.
    // Bytes past kMaxMessageBytes are skipped, yet the full n is returned, since stdio takes a
    // short count as a write error.
    for (size_t i = 0; i < n; ++i) {
        if (data[i] == '\n') {
            keep_line(std::move(t_partial));
            t_partial.clear();
        } else if (t_partial.size() < kMaxMessageBytes) {
            t_partial += data[i];
        }
    }
    return static_cast<ssize_t>(n);
}

void route_library_output() {
    static std::once_flag once;
    std::call_once(once, [] {
        cookie_io_functions_t io{};
        io.write = &routed_write;
        std::FILE* routed = fopencookie(nullptr, "w", io);
        if (!routed) return;
        // Unbuffered, so text reaches routed_write during the call that prints it, while
        // t_in_library still tells whose it is.
        std::setvbuf(routed, nullptr, _IONBF, 0);
        std::fflush(stderr);
        g_real_stderr = stderr;
        stderr = routed;
    });
}

// While it lives, what this thread prints to stderr is the decoding library's.
class InLibrary {
  public:
    // A plain flag, not a depth count: scopes must not nest on one thread, or the end of the inner
    // one would switch the capture off early.
    InLibrary() { t_in_library = true; }
    ~InLibrary() {
        t_in_library = false;
        if (!t_partial.empty()) keep_line(std::exchange(t_partial, {}));
    }
    InLibrary(const InLibrary&) = delete;
    InLibrary& operator=(const InLibrary&) = delete;
};

// ---------------------------------------------------------------------------------------------
// MP3

class Mp3Decoder : public StreamDecoder {
  public:
    explicit Mp3Decoder(ByteSource& source) : source_(source) {}
    ~Mp3Decoder() override {
        const InLibrary quiet;
        if (mh_) mpg123_delete(mh_);
    }

    bool start(std::string& why) {
        static std::once_flag once;
        std::call_once(once, [] { mpg123_init(); });
        route_library_output();
        const InLibrary quiet;
        int err = MPG123_OK;
        mh_ = mpg123_new(nullptr, &err);
        if (!mh_) {
            why = "MP3 decoder: " + std::string(mpg123_plain_strerror(err));
            return false;
        }
        mpg123_param(mh_, MPG123_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_FORCE_FLOAT, 0);
        mpg123_param(mh_, MPG123_RESYNC_LIMIT, -1, 0);  // streams may start mid-frame
        // Clearing all formats and then allowing only stereo float makes each output frame 8
        // bytes, whatever the stream holds; decode() counts on that.
        mpg123_format_none(mh_);
        for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L}) {
            mpg123_format(mh_, rate, MPG123_STEREO, MPG123_ENC_FLOAT_32);
        }
        mpg123_replace_reader_handle(mh_, &Mp3Decoder::read_cb, nullptr, nullptr);
        // The library keeps `this` as its read handle, so the decoder must stay at its address
        // while mh_ lives.
        if (mpg123_open_handle(mh_, this) != MPG123_OK) {
            why = "MP3 decoder: " + std::string(mpg123_strerror(mh_));
            return false;
        }
        return true;
    }

    int sample_rate() const override { return rate_; }
    const std::string& error() const override { return error_; }

    size_t decode(float* out, size_t max_frames) override {
        const InLibrary quiet;
        size_t done = 0;
        int guard = 0;
        // A read may yield no audio, as when it only announces a new format, and is then repeated.
        // The guard ends the call after 64 such rounds.
        while (done == 0 && guard++ < 64) {
            size_t bytes = 0;
            const int r = mpg123_read(mh_, reinterpret_cast<unsigned char*>(out),
                                      max_frames * 2 * sizeof(float), &bytes);
            // 9216 bytes make 1152 frames, and they are returned even when r reports the end or an
            // error.
            done = bytes / (2 * sizeof(float));
            if (r == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0, enc = 0;
                mpg123_getformat(mh_, &rate, &channels, &enc);
                rate_ = static_cast<int>(rate);
                continue;
            }
            if (r == MPG123_DONE) break;
            if (r != MPG123_OK && r != MPG123_NEED_MORE) {
                error_ = "MP3 decoder: " + std::string(mpg123_strerror(mh_));
                break;
            }
        }
        return done;
    }

  private:
    static mpg123_ssize_t read_cb(void* self, void* buf, size_t n) {
        return static_cast<mpg123_ssize_t>(
            static_cast<Mp3Decoder*>(self)->source_.read(static_cast<uint8_t*>(buf), n));
    }
    ByteSource& source_;
    mpg123_handle* mh_ = nullptr;
    int rate_ = 0;
    std::string error_;
};

// ---------------------------------------------------------------------------------------------
// Ogg Vorbis

class VorbisDecoder : public StreamDecoder {
  public:
    explicit VorbisDecoder(ByteSource& source) : source_(source) {}
    ~VorbisDecoder() override {
        if (open_) ov_clear(&vf_);
    }

    bool start(std::string& why) {
        ov_callbacks cb{};
        // close_func stays null, so ov_clear leaves the source alone; the caller owns it and must
        // keep it alive as long as the decoder.
        cb.read_func = &VorbisDecoder::read_cb;
        // No seek: a live stream is read once, front to back.
        const int r = ov_open_callbacks(this, &vf_, nullptr, 0, cb);
        if (r != 0) {
            why = "Ogg Vorbis decoder: not a Vorbis stream (" + std::to_string(r) + ")";
            return false;
        }
        open_ = true;
        // Fills rate_ now, so sample_rate() is known before the first decode(), and picks up the
        // first link's comments.
        take_link_info();
        return true;
    }

    int sample_rate() const override { return rate_; }
    const std::string& error() const override { return error_; }
    std::optional<RadioRecord> take_record() override {
        auto r = std::move(record_);
        // Moving out of an optional leaves it engaged; without the reset the next call would
        // return a hollow record.
        record_.reset();
        return r;
    }

    size_t decode(float* out, size_t max_frames) override {
        for (int guard = 0; guard < 64; ++guard) {
            float** pcm = nullptr;
            int link = 0;
            const long n = ov_read_float(
                &vf_, &pcm, static_cast<int>(std::min<size_t>(max_frames, 4096)), &link);
            if (n == OV_HOLE) continue;  // a gap in the data: go on after it
            if (n < 0) {
                error_ = "Ogg Vorbis decoder: stream damaged (" + std::to_string(n) + ")";
                return 0;
            }
            if (n == 0) return 0;
            // Must come before the copy: the new link may have another rate or channel count, and
            // with a stale count the loop could read pcm[1] of a mono link.
            if (link != link_) {
                link_ = link;
                take_link_info();
            }
            const bool mono = channels_ < 2;
            for (long i = 0; i < n; ++i) {
                out[i * 2] = pcm[0][i];
                out[i * 2 + 1] = mono ? pcm[0][i] : pcm[1][i];
            }
            return static_cast<size_t>(n);
        }
        return 0;
    }

  private:
    // Follows fread: the result counts items, not bytes. The max keeps a zero size from dividing
    // by zero.
    static size_t read_cb(void* buf, size_t size, size_t count, void* self) {
        return static_cast<VorbisDecoder*>(self)->source_.read(static_cast<uint8_t*>(buf),
                                                               size * count) /
               std::max<size_t>(1, size);
    }

    void take_link_info() {
        if (vorbis_info* vi = ov_info(&vf_, -1)) {
            rate_ = static_cast<int>(vi->rate);
            channels_ = vi->channels;
        }
        vorbis_comment* vc = ov_comment(&vf_, -1);
        if (!vc) return;
        const char* title = vorbis_comment_query(vc, "TITLE", 0);
        const char* artist = vorbis_comment_query(vc, "ARTIST", 0);
        // A link with neither tag leaves record_ as it is; a newer record replaces one not yet
        // taken.
        if (title || artist) record_ = RadioRecord{title ? title : "", artist ? artist : ""};
    }

    ByteSource& source_;
    OggVorbis_File vf_{};
    bool open_ = false;
    int rate_ = 0;
    int channels_ = 2;
    int link_ = -1;
    std::optional<RadioRecord> record_;
    std::string error_;
};

}  // namespace

std::vector<std::string> take_decoder_messages(size_t& dropped) {
    std::lock_guard lock(g_messages_mu);
    // Lines and drop count are taken under one lock, so they describe the same stretch of output.
    // Moving only hollows out the strings, hence the clear().
    std::vector<std::string> out(std::make_move_iterator(g_messages.begin()),
                                 std::make_move_iterator(g_messages.end()));
    g_messages.clear();
    dropped = std::exchange(g_messages_dropped, 0);
    return out;
}

std::unique_ptr<StreamDecoder> StreamDecoder::open(StreamFormat format, ByteSource& source,
                                                   std::string& why) {
    if (format == StreamFormat::Mp3) {
        auto d = std::make_unique<Mp3Decoder>(source);
        if (!d->start(why)) return nullptr;
        return d;
    }
    auto d = std::make_unique<VorbisDecoder>(source);
    if (!d->start(why)) return nullptr;
    return d;
}

}  // namespace pitlane::radio

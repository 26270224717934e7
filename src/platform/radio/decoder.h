// Stream decoders: MP3 through libmpg123 and Ogg Vorbis through libvorbisfile, both pulling
// their bytes from a ByteSource (which may block, on a worker thread) and giving interleaved
// stereo float frames. Ogg streams change their comments at every new link of the chain; the
// decoder reports the new record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/radio/radio.h"

namespace pitlane::radio {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Up to `n` bytes; 0 only at the end of the stream (or when told to stop).
    virtual size_t read(uint8_t* out, size_t n) = 0;
};

enum class StreamFormat { Mp3, Vorbis };

// The format of a Content-Type ("audio/mpeg; charset=..." and the like), or nothing.
std::optional<StreamFormat> format_of_content_type(std::string_view content_type);

class StreamDecoder {
  public:
    virtual ~StreamDecoder() = default;
    // Null with `why` filled when the stream does not start as the format says.
    static std::unique_ptr<StreamDecoder> open(StreamFormat format, ByteSource& source,
                                               std::string& why);
    // 0 until the first frames are decoded.
    virtual int sample_rate() const = 0;
    // Up to `max_frames` stereo frames into `out`; 0 at the end of the stream or on an error
    // that ends it (error() then says which).
    virtual size_t decode(float* out, size_t max_frames) = 0;
    virtual const std::string& error() const = 0;
    // A record announced inside the stream since the last call (Ogg comments).
    virtual std::optional<RadioRecord> take_record() { return std::nullopt; }
};

// What the decoding libraries printed on their own while decoding, since the last call (at most
// 64 lines held; `dropped` says how many more there were). None of it reaches the terminal: the
// player writes it to the log.
std::vector<std::string> take_decoder_messages(size_t& dropped);

// A ByteSource over a file or a block of memory, for the benchmark and the tests.
class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
    size_t read(uint8_t* out, size_t n) override;

  private:
    std::string bytes_;
    size_t at_ = 0;
};

}  // namespace pitlane::radio

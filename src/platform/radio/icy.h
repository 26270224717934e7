// ICY (SHOUTcast-style) in-stream metadata. A server asked with "Icy-MetaData: 1" that answers
// "icy-metaint: N" sends N audio bytes, then one length byte L, then L × 16 bytes of text such as
// "StreamTitle='Artist - Title';", and again. A block is at most 255 × 16 bytes by construction,
// so whatever a server sends, the demuxer holds one block at most.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/radio/radio.h"

namespace pitlane::radio {

class IcyDemuxer {
  public:
    using AudioFn = std::function<void(const uint8_t*, size_t)>;
    using MetaFn = std::function<void(std::string_view)>;

    // `metaint` 0: the stream carries no metadata, everything is audio.
    explicit IcyDemuxer(size_t metaint) : metaint_(metaint), until_meta_(metaint) {}

    void feed(const uint8_t* data, size_t n, const AudioFn& audio, const MetaFn& meta);
    // Audio bytes passed on so far (what the decoder's position is counted in).
    uint64_t audio_bytes() const { return audio_bytes_; }

  private:
    size_t metaint_;
    size_t until_meta_;
    bool want_length_ = false;
    size_t meta_left_ = 0;
    std::string block_;
    uint64_t audio_bytes_ = 0;
};

// Longest title or artist kept, in bytes.
inline constexpr size_t kMaxRecordText = 256;

// The text with every invalid UTF-8 sequence (and control character) replaced by U+FFFD, cut
// to at most `max_bytes` on a character boundary.
std::string clean_utf8(std::string_view text, size_t max_bytes = kMaxRecordText);

// "Artist - Title" into its two parts; a text without " - " is all title.
RadioRecord split_stream_title(std::string_view text);

// The record of a metadata block with a StreamTitle, or nothing (other keys only, garbage).
std::optional<RadioRecord> parse_icy_block(std::string_view block);

}  // namespace pitlane::radio

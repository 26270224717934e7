/*
 * Separates an ICY stream into audio and metadata blocks and reads title and artist from a block.
 * IcyDemuxer::feed is a state machine whose state outlives the call, so a chunk may end anywhere,
 * even inside a block. parse_icy_block finds the StreamTitle value in a block, and
 * split_stream_title divides it and cleans both parts with clean_utf8.
 */
#include "platform/radio/icy.h"

#include <algorithm>

namespace pitlane::radio {

void IcyDemuxer::feed(const uint8_t* data, size_t n, const AudioFn& audio, const MetaFn& meta) {
    while (n > 0) {
        if (metaint_ == 0) {
            audio_bytes_ += n;
            audio(data, n);
            return;
        }
        if (meta_left_ > 0) {
            const size_t take = std::min(meta_left_, n);
            block_.append(reinterpret_cast<const char*>(data), take);
            meta_left_ -= take;
            data += take;
            n -= take;
            if (meta_left_ == 0) {
                // The callback gets a view of block_, which is cleared right after, so it must
                // copy what it keeps.
                meta(block_);
                block_.clear();
                until_meta_ = metaint_;
            }
            continue;
        }
        if (want_length_) {
            // A length byte of 2 announces 32 bytes of text. With metaint 4, the chunk "abcd", 0,
            // "ef" gives four audio bytes, an empty block and two more audio bytes, leaving
            // until_meta_ at 2.
            meta_left_ = static_cast<size_t>(*data) * 16;
            want_length_ = false;
            ++data;
            --n;
            if (meta_left_ == 0) until_meta_ = metaint_;  // an empty block: nothing changed
            continue;
        }
        const size_t take = std::min(until_meta_, n);
        audio_bytes_ += take;
        audio(data, take);
        until_meta_ -= take;
        data += take;
        n -= take;
        if (until_meta_ == 0) want_length_ = true;
    }
}

std::string clean_utf8(std::string_view s, size_t max_bytes) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    size_t i = 0;
    const auto put = [&](std::string_view ch) {
        // A character goes in whole or ends the text. Replacements take 3 bytes each, so 100 bad
        // bytes under a limit of 256 come out as 85 marks, 255 bytes.
        if (out.size() + ch.size() > max_bytes) return false;
        out.append(ch);
        return true;
    };
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        }
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
        if (ok) {
            // Smallest value allowed for each length: C0 80 decodes to 0 in two bytes, below 0x80,
            // and is refused.
            static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        const bool control = ok && (cp < 0x20 || cp == 0x7F);
        if (!ok || control) {
            if (!put(kReplacement)) break;
            // After a bad sequence only one byte is skipped, so in C3 41 the "A" survives.
            i += ok ? len : 1;
        } else {
            if (!put(s.substr(i, len))) break;
            i += len;
        }
    }
    return out;
}

RadioRecord split_stream_title(std::string_view text) {
    // The first dash decides: "A - B - C" is artist "A", title "B - C".
    const size_t dash = text.find(" - ");
    if (dash == std::string_view::npos) return {clean_utf8(text), ""};
    return {clean_utf8(text.substr(dash + 3)), clean_utf8(text.substr(0, dash))};
}

std::optional<RadioRecord> parse_icy_block(std::string_view block) {
    // Blocks are padded with NULs to a multiple of 16.
    while (!block.empty() && block.back() == '\0') block.remove_suffix(1);
    constexpr std::string_view kKey = "StreamTitle='";
    const size_t start = block.find(kKey);
    if (start == std::string_view::npos) return std::nullopt;
    std::string_view rest = block.substr(start + kKey.size());
    // Titles may hold apostrophes: the value ends at "';" (or at the last quote).
    size_t end = rest.find("';");
    if (end == std::string_view::npos) end = rest.rfind('\'');
    if (end == std::string_view::npos) return std::nullopt;
    return split_stream_title(rest.substr(0, end));
}

}  // namespace pitlane::radio

/*
 * Sends each line through one path, write, to up to three sinks: the console, an open file and the
 * in-memory capture. Before that, a line with control characters or malformed UTF-8 is rewritten
 * by the escaper, so all sinks get the same text. The escaper walks the bytes, copying well-formed
 * UTF-8 whole and spelling out the rest.
 */
#include "platform/engine/core/log.h"

#include "platform/engine/core/printable.h"

#include <algorithm>
#include <cstdint>

namespace pitlane {

Log& Log::get() {
    // Built on first use and destroyed at normal process exit, which closes an open file.
    static Log instance;
    return instance;
}

Log::~Log() {
    close_file();
}

void Log::info(std::string_view line) {
    write(LogLevel::Info, line);
}
void Log::error(std::string_view line) {
    write(LogLevel::Error, line);
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

void hex_byte(std::string& out, unsigned char u) {
    out += "\\x";
    out += kHex[u >> 4];
    out += kHex[u & 0xf];
}

// The length of the well-formed UTF-8 sequence at the start of `s` (no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0; `code` gets its code point.
size_t utf8_sequence(std::string_view s, uint32_t& code) {
    // The caller must pass at least one byte, since the lead byte is read before any size check.
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    size_t n = 0;
    uint32_t least = 0;
    // 0xc0 and 0xc1 are left out because they could only begin overlong forms. `least` is the
    // smallest code point that needs n bytes.
    if (lead >= 0xc2 && lead <= 0xdf) {
        n = 2, code = lead & 0x1f, least = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        n = 3, code = lead & 0x0f, least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        n = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xc0) != 0x80) return 0;
        code = (code << 6) | (b(i) & 0x3f);
    }
    // Catches what the lead byte alone cannot: e0 80 80 decodes to 0, below 0x800, so it is
    // overlong.
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return n;
}

std::string escaped(std::string_view text, bool escape_backslash) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            uint32_t code = 0;
            const size_t n = utf8_sequence(text.substr(i), code);
            // U+0080..U+009F are controls too: some terminals take U+009B for ESC [.
            if (n == 0 || code < 0xa0) {
                // Just one byte is consumed, so decoding resumes at the next one and a valid
                // character after a bad byte survives. U+009B (c2 9b) comes out as \xc2\x9b, its
                // second byte failing as a lead.
                hex_byte(out, u);
                ++i;
            } else {
                out.append(text.substr(i, n));
                i += n;
            }
            continue;
        }
        ++i;
        // Doubling the backslash lets a reader tell a real newline, written \n, from a backslash
        // followed by the letter n, written \\n.
        if (c == '\\' && escape_backslash) {
            out += "\\\\";
        } else if (u >= 0x20 && u != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            hex_byte(out, u);
        }
    }
    return out;
}

}  // namespace

std::string printable(std::string_view text) {
    return escaped(text, false);
}

std::string printable_for_dump(std::string_view text) {
    return escaped(text, true);
}

namespace {
bool is_printable(std::string_view text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Plain ASCII is the common case; anything else goes through the full check.
        if (u < 0x20 || u >= 0x7f) return escaped(text, false) == text;
    }
    return true;
}
}  // namespace

void Log::write(LogLevel level, std::string_view raw) {
    // One line stays one line in the console, the file and a bug report.
    std::string shown;
    // A copy is made only when something needs escaping. Escaping never empties a non-empty text,
    // so an empty `shown` means `raw` can be used as it is.
    if (!is_printable(raw)) shown = printable(raw);
    const std::string_view line = shown.empty() ? raw : std::string_view(shown);
    if (console_) {
        std::FILE* out = level == LogLevel::Error ? stderr : stdout;
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        if (level == LogLevel::Error) std::fflush(out);
    }
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);  // a crash must not lose the lines a bug report needs
    }
    // The capture holds the escaped text, so contains and count must be given that form: a logged
    // tab is matched by \t spelled out.
    if (capturing_) captured_.push_back({level, std::string(line)});
}

bool Log::open_file(const std::string& path) {
    // Closes the previous file first, so its handle is not lost. If opening fails, file_ is null
    // and write skips the file.
    close_file();
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Log::close_file() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

// Starting again discards lines from an earlier capture; stopping keeps them readable.
void Log::start_capture() {
    capturing_ = true;
    captured_.clear();
}

void Log::stop_capture() {
    capturing_ = false;
}

bool Log::contains(std::string_view text) const {
    return count(text) > 0;
}

int Log::count(std::string_view text) const {
    return static_cast<int>(std::count_if(captured_.begin(), captured_.end(),
                                          [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace pitlane

#include "platform/engine/core/log.h"

#include <algorithm>

namespace pitlane {

Log& Log::get() {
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

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xf];
        }
    }
    return out;
}

namespace {
bool has_control(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}
}  // namespace

void Log::write(LogLevel level, std::string_view raw) {
    // One line stays one line in the console, the file and a bug report.
    std::string escaped;
    if (has_control(raw)) escaped = printable(raw);
    const std::string_view line = escaped.empty() ? raw : std::string_view(escaped);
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
    if (capturing_) captured_.push_back({level, std::string(line)});
}

bool Log::open_file(const std::string& path) {
    close_file();
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Log::close_file() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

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

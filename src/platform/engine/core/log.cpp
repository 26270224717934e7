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

void Log::write(LogLevel level, std::string_view line) {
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

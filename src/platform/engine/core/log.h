// Log: single plain lines, no prefix, at the ordinary level (standard output) or the error level
// (standard error); a control character inside a line is written out, never passed through. A copy
// of every line can go to a file (the run's pitlane.log) and, in tests, to a capture sink. One
// process-wide logger; the game is single-threaded.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace pitlane {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static Log& get();

    void info(std::string_view line);
    void error(std::string_view line);
    void write(LogLevel level, std::string_view line);

    // Copies every line into `path` (truncated first). Returns false when it cannot be opened.
    bool open_file(const std::string& path);
    void close_file();

    // Console output can be silenced (tests and benchmarks keep the capture only).
    void set_console(bool on) { console_ = on; }

    // Capture sink: while on, every line is also kept in memory for inspection.
    void start_capture();
    void stop_capture();
    const std::vector<LogLine>& captured() const { return captured_; }
    bool contains(std::string_view text) const;  // an exact captured line
    int count(std::string_view text) const;      // how many captured lines equal `text`
    void clear_capture() { captured_.clear(); }

  private:
    Log() = default;
    ~Log();
    bool console_ = true;
    bool capturing_ = false;
    std::FILE* file_ = nullptr;
    std::vector<LogLine> captured_;
};

// While it lives, the console is quiet and every line is captured (tests, benchmarks).
class ScopedLogCapture {
  public:
    ScopedLogCapture() {
        Log::get().set_console(false);
        Log::get().start_capture();
    }
    ~ScopedLogCapture() {
        Log::get().stop_capture();
        Log::get().set_console(true);
    }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
};

// The one escaper of outside text for a terminal or a log: controls (C0, DEL, C1) and bytes that
// are not UTF-8 are written out (\n, \r, \t, \xNN), so no text breaks a line or acts on it.
std::string printable(std::string_view text);

inline void log_info(std::string_view line) {
    Log::get().info(line);
}
inline void log_error(std::string_view line) {
    Log::get().error(line);
}

}  // namespace pitlane

// The command line of the pitlane executable. Parsing never depends on the process locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pitlane::app {

struct Options {
    bool headless = false;                  // --headless: no window even when a display is there
    bool windowed = false;                  // --windowed
    bool fullscreen = false;                // --fullscreen
    int width = 1280, height = 720;         // --size WxH
    std::optional<int64_t> frames;          // --frames N: run N frames, then exit 0
    std::optional<std::string> scene;       // --scene NAME: start there instead of position 0
    std::optional<std::string> data_dir;    // --data-dir DIR
    uint64_t seed = 5489u;                  // --seed N
    std::optional<float> autopilot;         // --autopilot SKILL
    std::optional<float> time_of_day;       // --time-of-day T
    std::optional<std::string> consent_region;  // --consent-region eea|other
    std::optional<std::string> screenshot;  // --screenshot FILE: PNG of the last frame at exit
    std::optional<std::string> script;      // --script FILE ("-": standard input)
    std::optional<std::string> record;      // --record FILE: the session's input as a script
    std::optional<std::string> ads;         // --ads off | fill=F,latency=S (checked when parsed)
    bool background_pause = true;           // --no-background-pause turns it off
    bool help = false, version = false;
    std::vector<std::string> command;  // words that are not options: a sub-command
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was understood
};

ParseResult parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace pitlane::app

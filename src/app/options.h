// The command line of the pitlane executable. Parsing never depends on the process locale.
// Every option is one row of option_rows(): the parser, --help and the man page are all made
// from that table, so an option added there is parsed, shown and documented at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlane::app {

struct Options {
    bool headless = false;                // --headless: no window even when a display is there
    bool windowed = false;                // --windowed
    bool fullscreen = false;              // --fullscreen
    int width = 1280, height = 720;       // --size WxH
    std::optional<int64_t> frames;        // --frames N: run N frames, then exit 0
    std::optional<std::string> scene;     // --scene NAME: start there instead of position 0
    std::optional<std::string> data_dir;  // --data-dir DIR
    uint64_t seed = 5489u;                // --seed N
    std::optional<float> autopilot;       // --autopilot SKILL
    std::optional<float> time_of_day;     // --time-of-day T
    std::optional<std::string> consent_region;  // --consent-region eea|other
    std::optional<std::string> screenshot;      // --screenshot FILE: PNG of the last frame at exit
    std::optional<std::string> script;          // --script FILE ("-": standard input)
    std::optional<std::string> record;          // --record FILE: the session's input as a script
    std::optional<std::string> ads;  // --ads off | fill=F,latency=S (checked when parsed)
    bool background_pause = true;    // --no-background-pause turns it off
    bool help = false, version = false;
    bool man = false;  // --man: the manual page (troff) on standard output, for the install
    std::vector<std::string> command;  // words that are not options: a sub-command
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was understood
};

// One option: its spellings (the first is the one shown), the placeholder of its value (empty
// for a switch), what --help and the man page say, and what the parser does with it.
struct OptionRow {
    std::vector<std::string_view> names;
    std::string_view value;
    std::string_view help;
    // When the value is missing: "--frames needs <this>".
    std::string_view needs;
    // Takes the value (empty for a switch) into `o`; returns the error line, empty when it fits.
    std::string (*set)(Options& o, const std::string& value);
    bool hidden = false;  // parsed, but left out of --help and the man page
};

const std::vector<OptionRow>& option_rows();

ParseResult parse_options(const std::vector<std::string>& args);
// --help: the options of the table, then the registered sub-commands.
std::string usage();
// The manual page pitlane(6) in troff, from the same table and commands.
std::string man_page();

}  // namespace pitlane::app

#include "app/options.h"

#include "app/commands.h"
#include "app/data_folder.h"
#include "platform/ad_network/ad_network.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/format.h"

namespace pitlane::app {

namespace {

bool parse_size(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto pw = format::parse_int(std::string_view(text).substr(0, x));
    auto ph = format::parse_int(std::string_view(text).substr(x + 1));
    if (!pw || !ph || *pw < 64 || *ph < 64 || *pw > 16384 || *ph > 16384) return false;
    w = static_cast<int>(*pw);
    h = static_cast<int>(*ph);
    return true;
}

}  // namespace

ParseResult parse_options(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                r.error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--windowed") {
            o.windowed = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-background-pause") {
            o.background_pause = false;
        } else if (a == "--size") {
            const std::string* v = value("a size such as 1280x720");
            if (!v) return r;
            if (!parse_size(*v, o.width, o.height)) {
                r.error = "--size takes WIDTHxHEIGHT, for example 1280x720, not \"" + *v + "\"";
                return r;
            }
        } else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            if (!v) return r;
            auto n = format::parse_int(*v);
            if (!n || *n < 0) {
                r.error = "--frames takes a whole number of frames, not \"" + *v + "\"";
                return r;
            }
            o.frames = *n;
        } else if (a == "--scene") {
            const std::string* v = value("a scene name");
            if (!v) return r;
            o.scene = *v;
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v) return r;
            if (const std::string why = data_dir_problem(*v); !why.empty()) {
                r.error = "--data-dir " + why;
                return r;
            }
            o.data_dir = *v;
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            if (!v) return r;
            auto n = format::parse_int(*v);
            if (!n || *n < 0) {
                r.error = "--seed takes a whole number, not \"" + *v + "\"";
                return r;
            }
            o.seed = static_cast<uint64_t>(*n);
        } else if (a == "--autopilot") {
            const std::string* v = value("a skill factor such as 1.3");
            if (!v) return r;
            auto f = format::parse_double(*v);
            if (!f || *f <= 0 || *f > 5) {
                r.error =
                    "--autopilot takes a skill factor above 0 and at most 5, not \"" + *v + "\"";
                return r;
            }
            o.autopilot = static_cast<float>(*f);
        } else if (a == "--time-of-day") {
            const std::string* v = value("a time of day from 0 to 1 (0.5 is noon)");
            if (!v) return r;
            auto f = format::parse_double(*v);
            if (!f || *f < 0 || *f >= 1) {
                r.error = "--time-of-day takes a value from 0 up to (not including) 1, not \"" +
                          printable(*v) + "\"";
                return r;
            }
            o.time_of_day = static_cast<float>(*f);
        } else if (a == "--consent-region") {
            const std::string* v = value("eea or other");
            if (!v) return r;
            if (*v != "eea" && *v != "other") {
                r.error = "--consent-region takes eea or other, not \"" + printable(*v) + "\"";
                return r;
            }
            o.consent_region = *v;
        } else if (a == "--screenshot") {
            const std::string* v = value("a PNG file name");
            if (!v) return r;
            if (v->empty() || printable(*v) != *v) {
                r.error = "--screenshot takes a file name without control characters, not \"" +
                          printable(*v) + "\"";
                return r;
            }
            o.screenshot = *v;
        } else if (a == "--ads") {
            const std::string* v = value("off or fill=F,latency=S");
            if (!v) return r;
            if (!ad_network::parse_ads_option(*v, r.error)) return r;
            o.ads = *v;
        } else if (a == "--script" || a == "--record") {
            const std::string* v = value(a == "--script" ? "a script file (- for standard input)"
                                                         : "a file to record into");
            if (!v) return r;
            (a == "--script" ? o.script : o.record) = *v;
        } else if (a == "--") {
            // Everything after it is a command's words, even "--headless" or "-5".
            o.command.insert(o.command.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (!a.empty() && a[0] == '-' && o.command.empty()) {
            r.error = "unknown option " + a + " (see pitlane --help)";
            return r;
        } else {
            o.command.push_back(a);
        }
    }
    return r;
}

std::string usage() {
    std::string text =
        "Usage: pitlane [options]\n"
        "       pitlane COMMAND [args]\n"
        "\n"
        "A car-racing game. With no options it opens a window when a display is available\n"
        "(headless otherwise) and starts at the start-up scene.\n"
        "\n"
        "Options:\n"
        "  --headless             run without a window (fixed 1/60 s frames)\n"
        "  --windowed             open a window (the default when a display is available)\n"
        "  --fullscreen           open a full-screen window\n"
        "  --size WxH             window size in pixels (default 1280x720)\n"
        "  --frames N             run N frames, then exit 0\n"
        "  --scene NAME           start in scene NAME instead of the start-up scene\n"
        "  --data-dir DIR         keep saves and pitlane.log in DIR\n"
        "  --seed N               seed the random generator (runs repeat exactly)\n"
        "  --autopilot SKILL      let the computer drive the player's car at SKILL (1 = as fast\n"
        "                         as the computer cars)\n"
        "  --time-of-day T        start the day-night clock of a map at T (0 midnight, 0.5 noon)\n"
        "  --consent-region R     where the player is for the privacy form: eea (asked until\n"
        "                         answered) or other (not asked; the default)\n"
        "  --screenshot FILE      write the last frame as a PNG when the game exits\n"
        "  --script FILE          play the steps in FILE (- reads standard input); see README\n"
        "  --record FILE          write this session's input to FILE as a script to replay\n"
        "  --ads SETTINGS         the advertising network: off, or fill=F,latency=S,errors=E (fill\n"
        "                         and errors 0 to 1, latency in seconds), for example fill=0\n"
        "  --no-background-pause  keep running when the window loses focus\n"
        "  --help                 show this text\n"
        "  --version              show the version\n";
    if (!commands().empty()) {
        text += "\nCommands:\n";
        for (const auto& c : commands()) {
            std::string line = "  " + c.name;
            if (line.size() < 25) line.resize(25, ' ');
            text += line + c.help + "\n";
        }
    }
    return text;
}

}  // namespace pitlane::app

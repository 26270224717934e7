/*
 * Turns the argument list into an Options and builds the help text and the troff page from the
 * same table. parse_options() finds a row by its spelling and runs that row's set function, while
 * usage() and man_page() walk the rows in table order. A set function returns a message for a bad
 * value and an empty string for success, and the parser stops at the first message. Command words
 * are collected without a look at commands(), so an unknown one passes the parser and is left to
 * the caller.
 */
#include "app/options.h"

#include "app/commands.h"
#include "app/data_folder.h"
#include "platform/ad_network/ad_network.h"
#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"

namespace pitlane::app {

namespace {

bool parse_size(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto pw = format::parse_int(std::string_view(text).substr(0, x));
    auto ph = format::parse_int(std::string_view(text).substr(x + 1));
    // Both limits are inclusive and tested before the casts to int, so the casts cannot lose
    // digits. `w` and `h` are written only after every test has passed, so a refused size leaves
    // them as they were.
    if (!pw || !ph || *pw < 64 || *ph < 64 || *pw > 16384 || *ph > 16384) return false;
    w = static_cast<int>(*pw);
    h = static_cast<int>(*ph);
    return true;
}

// A value the printable() of the log would change carries control characters.
std::string takes_file_name(const char* option, const std::string& v) {
    if (v.empty() || printable(v) != v) {
        return std::string(option) + " takes a file name without control characters, not \"" +
               printable(v) + "\"";
    }
    return {};
}

// The table. Its order is the order of --help and of the man page.
const std::vector<OptionRow> kRows = {
    {{"--headless"},
     "",
     "run without a window (fixed 1/60 s frames)",
     "",
     [](Options& o, const std::string&) {
         o.headless = true;
         return std::string();
     }},
    {{"--windowed"},
     "",
     "open a window (the default when a display is available)",
     "",
     [](Options& o, const std::string&) {
         o.windowed = true;
         return std::string();
     }},
    {{"--fullscreen"},
     "",
     "open a full-screen window",
     "",
     [](Options& o, const std::string&) {
         o.fullscreen = true;
         return std::string();
     }},
    {{"--size"},
     "WxH",
     "window size in pixels (default 1280x720)",
     "a size such as 1280x720",
     [](Options& o, const std::string& v) {
         if (!parse_size(v, o.width, o.height)) {
             return "--size takes WIDTHxHEIGHT, for example 1280x720, not \"" + v + "\"";
         }
         return std::string();
     }},
    {{"--frames"},
     "N",
     "run N frames, then exit 0",
     "a number of frames",
     [](Options& o, const std::string& v) {
         auto n = format::parse_int(v);
         // 0 is accepted and differs from an absent option: main's loop then runs no frame at all,
         // whereas without --frames it has no limit.
         if (!n || *n < 0) return "--frames takes a whole number of frames, not \"" + v + "\"";
         o.frames = *n;
         return std::string();
     }},
    {{"--scene"},
     "NAME",
     "start in scene NAME instead of the start-up scene",
     "a scene name",
     [](Options& o, const std::string& v) {
         // Stored unchecked, since the build list is not known here; main looks the name up before
         // it opens any file and exits with 2 when it is missing.
         o.scene = v;
         return std::string();
     }},
    {{"--data-dir"},
     "DIR",
     "keep saves and pitlane.log in DIR",
     "a folder",
     [](Options& o, const std::string& v) {
         if (const std::string why = data_dir_problem(v); !why.empty()) return "--data-dir " + why;
         o.data_dir = v;
         return std::string();
     }},
    {{"--seed"},
     "N",
     "seed the random generator (runs repeat exactly)",
     "a number",
     [](Options& o, const std::string& v) {
         auto n = format::parse_int(v);
         if (!n || *n < 0) return "--seed takes a whole number, not \"" + v + "\"";
         // Negative numbers are refused above because this cast would wrap them: -1 would become
         // the largest 64-bit seed.
         o.seed = static_cast<uint64_t>(*n);
         return std::string();
     }},
    {{"--autopilot"},
     "SKILL",
     "let the computer drive the player's car at SKILL (1 = as fast as the computer cars)",
     "a skill factor such as 1.3",
     [](Options& o, const std::string& v) {
         auto f = format::parse_double(v);
         if (!f || *f <= 0 || *f > 5) {
             return "--autopilot takes a skill factor above 0 and at most 5, not \"" + v + "\"";
         }
         o.autopilot = static_cast<float>(*f);
         return std::string();
     }},
    {{"--time-of-day"},
     "T",
     "start the day-night clock of a map at T (0 midnight, 0.5 noon)",
     "a time of day from 0 to 1 (0.5 is noon)",
     [](Options& o, const std::string& v) {
         auto f = format::parse_double(v);
         // The range is half open because the clock is cyclic: 1 would be midnight again, which 0
         // already names.
         if (!f || *f < 0 || *f >= 1) {
             return "--time-of-day takes a value from 0 up to (not including) 1, not \"" +
                    printable(v) + "\"";
         }
         o.time_of_day = static_cast<float>(*f);
         return std::string();
     }},
    {{"--consent-region"},
     "R",
     "where the player is for the privacy form: eea (asked until answered) or other (not "
     "asked; the default)",
     "eea or other",
     [](Options& o, const std::string& v) {
         // The match is exact, so "EEA" is refused. main compares the stored text with "eea"
         // again, which makes an absent option act as "other".
         if (v != "eea" && v != "other") {
             return "--consent-region takes eea or other, not \"" + printable(v) + "\"";
         }
         o.consent_region = v;
         return std::string();
     }},
    {{"--screenshot"},
     "FILE",
     "write the last frame as a PNG when the game exits",
     "a PNG file name",
     [](Options& o, const std::string& v) {
         if (std::string why = takes_file_name("--screenshot", v); !why.empty()) return why;
         o.screenshot = v;
         return std::string();
     }},
    {{"--script"},
     "FILE",
     "play the steps in FILE (- reads standard input); see README",
     "a script file (- for standard input)",
     [](Options& o, const std::string& v) {
         o.script = v;
         return std::string();
     }},
    {{"--record"},
     "FILE",
     "write this session's input to FILE as a script to replay",
     "a file to record into",
     [](Options& o, const std::string& v) {
         o.record = v;
         return std::string();
     }},
    {{"--ads"},
     "SETTINGS",
     "the advertising network: off, or fill=F,latency=S,errors=E (fill and errors 0 to 1, "
     "latency in seconds), for example fill=0",
     "off or fill=F,latency=S",
     [](Options& o, const std::string& v) {
         std::string error;
         // Parsed here only to catch a bad value early. The text is what gets kept, because main
         // parses it again over the settings the scenes supply, and those do not exist yet.
         if (!ad_network::parse_ads_option(v, error)) return error;
         o.ads = v;
         return std::string();
     }},
    {{"--no-background-pause"},
     "",
     "keep running when the window loses focus",
     "",
     [](Options& o, const std::string&) {
         o.background_pause = false;
         return std::string();
     }},
    {{"--help", "-h"},
     "",
     "show this text",
     "",
     [](Options& o, const std::string&) {
         // Only a flag: main acts on it once the whole line has parsed, so "--help --bogus" ends
         // in the error about --bogus and not in the help.
         o.help = true;
         return std::string();
     }},
    {{"--version"},
     "",
     "show the version",
     "",
     [](Options& o, const std::string&) {
         o.version = true;
         return std::string();
     }},
    // The install step writes pitlane.6 with it; players have `man pitlane`.
    {{"--man"},
     "",
     "write the manual page (troff) to standard output",
     "",
     [](Options& o, const std::string&) {
         o.man = true;
         return std::string();
     },
     true},
};

// Matches whole words only, so "--size=800x600" finds no row. The pointer leads into kRows, which
// is const and is never resized, so callers may keep it.
const OptionRow* find_row(const std::string& word) {
    for (const OptionRow& row : kRows) {
        for (std::string_view name : row.names) {
            if (name == word) return &row;
        }
    }
    return nullptr;
}

// "--size WxH", "--help, -h": the option as --help and the man page head it.
std::string spelled(const OptionRow& row) {
    std::string text;
    for (std::string_view name : row.names) {
        if (!text.empty()) text += ", ";
        text += name;
    }
    if (!row.value.empty()) text += " " + std::string(row.value);
    return text;
}

// `words` as lines of at most `width` columns, each after the first indented by `indent`;
// `used` columns of the first line are taken already.
std::string wrap(std::string_view words, size_t used, size_t indent, size_t width = 90) {
    std::string out;
    size_t line = used;
    size_t i = 0;
    while (i < words.size()) {
        size_t j = words.find(' ', i);
        if (j == std::string_view::npos) j = words.size();
        const std::string_view word = words.substr(i, j - i);
        // The 1 is the space before the word. With a width of 90 and 85 columns used, a 4-letter
        // word just fits (85 + 1 + 4) and a 5-letter one moves down. The first word stays on the
        // current line however long it is, and a word wider than the line is not split.
        if (!out.empty() && line + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            line = indent;
        } else if (!out.empty()) {
            out += ' ';
            ++line;
        }
        out += word;
        line += word.size();
        // Steps over the one space found; after the last word this lands beyond the end and stops
        // the loop.
        i = j + 1;
    }
    return out + "\n";
}

// Two columns: the head, then the words from column 25 (under the head when it is longer).
std::string help_line(const std::string& head, std::string_view words) {
    constexpr size_t column = 25;
    std::string out = "  " + head;
    // The 1 keeps at least one space between the columns. A head of 22 characters makes 24 with
    // its indent and stays on the line with one space after it; one of 23 sends the words to the
    // next line.
    if (out.size() + 1 > column) {
        out += "\n" + std::string(column, ' ');
    } else {
        out.resize(column, ' ');
    }
    // Either branch has left the text at exactly `column` columns, which is why the same number
    // serves as the used width and the indent.
    return out + wrap(words, column, column);
}

// Text as troff reads it: backslashes and hyphens escaped, no line taken for a request.
std::string troff(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    // A dot or apostrophe at the start of a line marks a troff request, and \& is a zero-width
    // character that hides it. It goes in after the loop so that its backslash is not escaped too.
    // Only the first character is examined, so this covers text of a single line.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

}  // namespace

const std::vector<OptionRow>& option_rows() {
    return kRows;
}

// Works from left to right, and a repeated option overwrites the earlier value. On an error the
// result still holds the options set so far, so callers must test `error` before using them.
ParseResult parse_options(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The table is asked first even after a command word: "cartest --seed 7" sets the seed and
        // leaves just "cartest" in the command.
        if (const OptionRow* row = find_row(a)) {
            std::string value;
            if (!row->value.empty()) {
                if (i + 1 >= args.size()) {
                    r.error = a + " needs " + std::string(row->needs);
                    return r;
                }
                // The next argument is taken whatever it looks like. That lets "--script -" work,
                // and it means "--frames --headless" hands "--headless" to the number check, which
                // refuses it.
                value = args[++i];
            }
            r.error = row->set(o, value);
            if (!r.error.empty()) return r;
        } else if (a == "--") {
            // Everything after it is a command's words, even "--headless" or "-5".
            o.command.insert(o.command.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            // The words have been copied already, so going on would parse them a second time. A
            // "--" at the very end copies nothing.
            break;
        } else if (!a.empty() && a[0] == '-' && o.command.empty()) {
            // Reached only before the first command word; after it, dashed words the table does
            // not know are passed on to the command.
            r.error = "unknown option " + a + " (see pitlane --help)";
            return r;
        } else {
            o.command.push_back(a);
        }
    }
    return r;
}

namespace {

// Both texts are kept unescaped because usage() prints them as they are and man_page() passes them
// through troff().
constexpr const char* kSummary = "A car-racing game.";
constexpr const char* kDescription =
    "With no options it opens a window when a display is available (headless otherwise) and "
    "starts at the start-up scene.";

}  // namespace

std::string usage() {
    std::string text =
        "Usage: pitlane [options]\n"
        "       pitlane COMMAND [args]\n"
        "\n";
    text += wrap(std::string(kSummary) + " " + kDescription, 0, 0);
    text += "\nOptions:\n";
    for (const OptionRow& row : kRows) {
        if (!row.hidden) text += help_line(spelled(row), row.help);
    }
    // Without registered commands the heading is left out as well.
    if (!commands().empty()) {
        text += "\nCommands:\n";
        for (const auto& c : commands()) text += help_line(c.name, c.help);
    }
    return text;
}

// Requests and font changes are written as literals with their escapes in place, and plain text
// goes through troff(). Each piece ends in a newline because a request counts only at the start of
// a line.
std::string man_page() {
    std::string t;
    t += ".TH PITLANE 6 \"\" \"pitlane " PITLANE_VERSION "\" \"Games\"\n";
    t += ".SH NAME\npitlane \\- a car\\-racing game\n";
    t += ".SH SYNOPSIS\n.B pitlane\n[\\fIoptions\\fR]\n.br\n.B pitlane\n\\fICOMMAND\\fR "
         "[\\fIargs\\fR]\n";
    t += ".SH DESCRIPTION\n" + troff(std::string(kSummary) + " " + kDescription) + "\n";
    t += ".SH OPTIONS\n";
    for (const OptionRow& row : kRows) {
        if (row.hidden) continue;
        t += ".TP\n";
        std::string head;
        for (std::string_view name : row.names) {
            if (!head.empty()) head += ", ";
            // The font codes are added around the escaped name, since troff() would turn their
            // backslashes into visible ones: "-h" becomes \fB\-h\fR.
            head += "\\fB" + troff(name) + "\\fR";
        }
        if (!row.value.empty()) head += " \\fI" + troff(row.value) + "\\fR";
        // .TP takes the next line as the tag and what follows as its indented text, so the head
        // must stay on one line of its own.
        t += head + "\n" + troff(row.help) + "\n";
    }
    if (!commands().empty()) {
        t += ".SH COMMANDS\n";
        for (const auto& c : commands()) {
            t += ".TP\n\\fB" + troff(c.name) + "\\fR\n" + troff(c.help) + "\n";
        }
    }
    t += ".SH FILES\n";
    // The .I line stays outside troff(), which would guard its leading dot and print the request
    // as text.
    t += ".TP\n.I $XDG_DATA_HOME/pitlane/\n" +
         troff(
             "The data folder (~/.local/share/pitlane/ when XDG_DATA_HOME is unset, or the "
             "folder given with --data-dir).") +
         "\n";
    t += ".TP\n.I /usr/share/pitlane/\n" +
         troff(
             "The game's own files, such as the credits of its art and sound; found from the "
             "executable, as share/pitlane beside the bin folder of its install prefix.") +
         "\n";
    t += ".TP\n.I /usr/share/doc/pitlane/\n" +
         troff("The licence (LICENSE), the credits and this game's README.") + "\n";
    t += ".TP\n.I prefs.sqlite3\n" +
         troff("The saved game, in the data folder; every change is written at once.") + "\n";
    t += ".TP\n.I pitlane.log\n" +
         troff("The log of the last run, beside the saved game; attach it to a bug report.") + "\n";
    t += ".SH SEE ALSO\n.BR sqlite3 (1),\n" +
         troff("which reads prefs.sqlite3; README.md in the game's documentation.") + "\n";
    return t;
}

}  // namespace pitlane::app

// Outside text on its way to the terminal, the log file and the screen: keys and values of the
// save, file and folder names, commands and options, script lines, station names and addresses
// from radio_stations.txt. A table of hostile texts goes through the real commands, and nothing
// of what they print may act on a terminal or break a line in two.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_command.h"

namespace fs = std::filesystem;
using pitlane::test::CommandResult;
using pitlane::test::read_file;
using pitlane::test::run_command;

namespace {

struct Hostile {
    const char* name;
    std::string text;
};

// Every kind of byte that acts on a terminal or breaks a line, alone in a text.
const std::vector<Hostile>& hostile() {
    static const std::vector<Hostile> list = {
        {"ESC[2J", "clear\x1b[2J"},
        {"CR", "over\rwrite"},
        {"newline", "two\nlines"},
        {"BEL", "ring\a"},
        {"backspace", "back\b\b"},
        {"DEL", "del\x7f"},
        {"OSC title", "osc\x1b]0;owned\x07"},
        {"C1 CSI as UTF-8",
         "csi\xc2\x9b"
         "2J"},
        {"C1 CSI as a byte",
         "raw\x9b"
         "2J"},
        {"not UTF-8", "bad\xff\xfe\xc0\x80"},
    };
    return list;
}

// Why `out` is not safe to show in a terminal, or empty: every byte a printable one, a line end
// or a tab (the dump's separator), and all of it well-formed UTF-8 without C1 controls.
std::string unsafe(const std::string& out) {
    for (size_t i = 0; i < out.size();) {
        const auto u = static_cast<unsigned char>(out[i]);
        if (u < 0x80) {
            if ((u < 0x20 && u != '\n' && u != '\t') || u == 0x7f) {
                return "control byte " + std::to_string(u) + " at " + std::to_string(i);
            }
            ++i;
            continue;
        }
        const size_t n = u >= 0xf0 ? 4 : u >= 0xe0 ? 3 : u >= 0xc2 ? 2 : 0;
        if (n == 0 || i + n > out.size()) return "not UTF-8 at " + std::to_string(i);
        uint32_t code = u & (0x7f >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(out[i + k]);
            if ((c & 0xc0) != 0x80) return "not UTF-8 at " + std::to_string(i);
            code = (code << 6) | (c & 0x3f);
        }
        if (code < 0xa0) return "C1 control at " + std::to_string(i);
        i += n;
    }
    return "";
}

class OutputEscaping : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pitlane-escape-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        data_ = root_ / "data";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The arguments go through single quotes, so the shell passes every byte on as it is.
    static std::string quoted(const std::string& arg) {
        std::string out = "'";
        for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }
    CommandResult pitlane(const std::vector<std::string>& args) {
        std::string line = PITLANE_BIN;
        for (const auto& a : args) line += " " + quoted(a);
        return run_command(line + " 2>&1 </dev/null");
    }
    CommandResult prefs(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"prefs", "--data-dir", data_.string()};
        all.insert(all.end(), args.begin(), args.end());
        return pitlane(all);
    }
    void write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    fs::path root_, data_;
};

TEST_F(OutputEscaping, HostileTextsInCommandsAndTheSaveNeverReachTheTerminalRaw) {
    for (const Hostile& h : hostile()) {
        SCOPED_TRACE(h.name);
        struct Run {
            const char* what;
            CommandResult r;
            int code;
        };
        const std::vector<Run> runs = {
            {"prefs set", prefs({"set", h.text, "string", h.text}), 0},
            {"prefs get", prefs({"get", h.text}), 0},
            {"prefs get of a missing key", prefs({"get", "missing " + h.text}), 2},
            {"prefs set of a bad int", prefs({"set", "k", "int", h.text}), 2},
            {"prefs set of a bad kind", prefs({"set", "k", h.text, "1"}), 2},
            {"prefs delete of a missing key", prefs({"delete", "missing " + h.text}), 2},
            {"an unknown command", pitlane({h.text}), 2},
            {"an unknown option", pitlane({"--" + h.text}), 2},
            {"a bad --scene",
             pitlane({"--headless", "--data-dir", data_.string(), "--scene", h.text}), 2},
            {"a missing --script",
             pitlane({"--headless", "--data-dir", data_.string(), "--script",
                      (root_ / h.text).string()}),
             2},
        };
        for (const Run& run : runs) {
            SCOPED_TRACE(run.what);
            EXPECT_EQ(run.r.code, run.code) << run.r.out;
            EXPECT_EQ(unsafe(run.r.out), "") << run.r.out;
            if (run.code != 0) {
                EXPECT_EQ(std::count(run.r.out.begin(), run.r.out.end(), '\n'), 1) << run.r.out;
            }
        }
    }
    // All the keys at once, one line each.
    const CommandResult dump = prefs({"dump"});
    EXPECT_EQ(dump.code, 0);
    EXPECT_EQ(unsafe(dump.out), "") << dump.out;
    EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'),
              static_cast<long>(hostile().size()));
}

// What a script holds, and what radio_stations.txt names, with every hostile byte in it (NUL
// too, which no command line can carry): the refusal, the log file and the radio screen.
TEST_F(OutputEscaping, HostileScriptsAndStationListsNeverReachTheTerminalOrTheScreenRaw) {
    std::string all(1, '\0');
    for (const Hostile& h : hostile()) all += h.text;
    std::string one_line = all;
    std::replace(one_line.begin(), one_line.end(), '\n', ' ');
    // A script step that does not parse.
    write(root_ / "bad.txt", "wait \"" + one_line + "\"\n");
    const CommandResult bad = pitlane(
        {"--headless", "--data-dir", data_.string(), "--script", (root_ / "bad.txt").string()});
    EXPECT_EQ(bad.code, 2) << bad.out;
    EXPECT_EQ(unsafe(bad.out), "") << bad.out;
    EXPECT_EQ(std::count(bad.out.begin(), bad.out.end(), '\n'), 1) << bad.out;

    // A station list of hostile names and addresses, and a script that fails on a hostile text:
    // the station's name on the radio screen has its bad bytes marked, and every line the run
    // printed or logged is safe.
    fs::create_directories(data_);
    write(data_ / "radio_stations.txt", std::string("Evil\x1b[2J\r\a\x9b"
                                                    "Name | http://127.0.0.1:9/a.mp3\n") +
                                            "Addr | http://127.0.0.1:9/" + one_line + "\n" +
                                            "Line" + one_line + "\n");
    write(root_ / "radio.txt",
          "until RadioButton 20\n"
          "press RadioButton\n"
          "frames 5\n"
          "expect-text StationName Evil\xef\xbf\xbd[2J\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdName\n"
          "expect-key totalMoneyKey \"" +
              one_line +
              "\"\n"
              "quit\n");
    const CommandResult run = pitlane({"--headless", "--data-dir", data_.string(), "--scene",
                                       "DayNight", "--script", (root_ / "radio.txt").string()});
    const std::string log = read_file(data_ / "pitlane.log");
    EXPECT_EQ(unsafe(run.out), "") << run.out;
    EXPECT_EQ(unsafe(log), "") << log;
    // The name check passed; the run ends at the money check, whose line names the hostile text.
    EXPECT_NE(run.out.find("script line 5:"), std::string::npos) << run.out;
    EXPECT_NE(log.find("line 2 ignored: only http and https URLs play"), std::string::npos) << log;
    EXPECT_NE(log.find("line 3 ignored: not \"name | url\""), std::string::npos) << log;
}

}  // namespace

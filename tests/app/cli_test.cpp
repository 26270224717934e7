// Runs the pitlane executable with command lines a player or a script would type.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_command.h"

namespace fs = std::filesystem;

namespace {

using Result = pitlane::test::CommandResult;
using pitlane::test::read_file;

Result run(const std::string& args, const std::string& env = "") {
    return pitlane::test::run_pitlane(args, env);
}

// The folder is removed but not created, so the program under test has to make it itself.
fs::path fresh_dir(const std::string& name) {
    const fs::path d =
        fs::temp_directory_path() / ("pitlane-cli-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    return d;
}

TEST(Cli, HelpVersionAndBadInput) {
    const Result help = run("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--frames N"), std::string::npos);
    const Result version = run("--version");
    EXPECT_EQ(version.code, 0);
    // rfind with position 0 can match only at the very start, so this is a "starts with" check;
    // the tests below use it the same way.
    EXPECT_EQ(version.out.rfind("pitlane ", 0), 0u);

    struct Case {
        const char* args;
        const char* says;
    };
    // A missing value, a value of the wrong form, and an unknown option or command all end with
    // code 2, and the message must name what was wrong.
    for (const Case& c :
         {Case{"--frames", "needs"}, Case{"--frames -3", "whole number"},
          Case{"--size 12", "WIDTHxHEIGHT"}, Case{"--bogus", "unknown option"},
          Case{"nosuchcommand", "unknown command"}, Case{"--autopilot fast", "skill factor"}}) {
        const Result r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
    }
}

// The section of `text` from the line `head` up to the next line starting with `next`.
std::string section(const std::string& text, const std::string& head, const std::string& next) {
    const size_t at = text.find(head);
    if (at == std::string::npos) return {};
    // The search starts behind `head`, because `head` may itself begin with `next`, as "\n.SH
    // OPTIONS\n" does with "\n.SH ". Without a following `next` the section runs to the end of the
    // text; without `head` it is empty.
    const size_t end = text.find(next, at + head.size());
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Returns the chosen group of each match, without duplicates and sorted, so that two lists can be
// compared directly. The strings are copies, so callers may pass a temporary text or regex.
std::vector<std::string> matches(const std::string& text, const std::regex& re, int group = 0) {
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it) {
        if (std::find(out.begin(), out.end(), (*it)[group].str()) == out.end()) {
            out.push_back((*it)[group].str());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// --help, the man page and the README's table are made (or kept) from one table of options:
// the same options, and the same commands, in all three.
TEST(Cli, HelpManPageAndReadmeListTheSameOptions) {
    const Result help = run("--help");
    ASSERT_EQ(help.code, 0);
    const std::string help_options = section(help.out, "\nOptions:\n", "\n\n");
    // "  --size WxH   ..." and "  --help, -h   ...": the option words before the help text.
    const std::regex help_head(R"((?:^|\n)  ((?:-[-a-z]+(?:, )?)+))");
    std::vector<std::string> options;
    // One row can hold several names: "--help, -h" is first matched as a whole and then split into
    // "--help" and "-h".
    for (const std::string& head : matches(help_options, help_head, 1)) {
        for (const std::string& name : matches(head, std::regex("--?[a-z][-a-z]*"))) {
            if (std::find(options.begin(), options.end(), name) == options.end()) {
                options.push_back(name);
            }
        }
    }
    // The names were added row by row, so the list needs sorting again, both for binary_search and
    // for the comparisons with the other two lists.
    std::sort(options.begin(), options.end());
    // A lower bound, so that a changed help layout which the pattern no longer matches fails here
    // instead of comparing nearly empty lists.
    ASSERT_GE(options.size(), 18u) << help.out;
    EXPECT_TRUE(std::binary_search(options.begin(), options.end(), "--frames"));
    EXPECT_FALSE(std::binary_search(options.begin(), options.end(), "--man"))
        << "the install's own option stays out of --help";
    // A command is one word, or two joined by a single space such as "bench engine"; a wider gap
    // ends the name before the help text.
    const std::vector<std::string> commands = matches(section(help.out, "\nCommands:\n", "\n\n"),
                                                      std::regex(R"(\n  ([a-z]+(?: [a-z]+)?))"), 1);
    ASSERT_FALSE(commands.empty()) << help.out;

    const Result man = run("--man");
    ASSERT_EQ(man.code, 0) << man.out;
    // The page has to open with its title line. Section 6 of the manual is the one for games.
    EXPECT_EQ(man.out.rfind(".TH PITLANE 6 ", 0), 0u) << man.out.substr(0, 80);
    for (const char* sh :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "COMMANDS", "FILES", "SEE ALSO"}) {
        EXPECT_NE(man.out.find(std::string("\n.SH ") + sh + "\n"), std::string::npos) << sh;
    }
    // Option names in troff: bold, with every hyphen escaped.
    const std::string man_options = section(man.out, "\n.SH OPTIONS\n", "\n.SH ");
    std::vector<std::string> in_man;
    const std::regex bold_option(R"(\\fB((?:\\-)+[a-z][-a-z\\]*)\\fR)");
    for (std::string name : matches(man_options, bold_option, 1)) {
        // Takes the troff escapes out again, so "\-\-frames" becomes "--frames" and can be
        // compared with the name from --help.
        name = std::regex_replace(name, std::regex(R"(\\-)"), "-");
        in_man.push_back(name);
    }
    std::sort(in_man.begin(), in_man.end());
    EXPECT_EQ(in_man, options);
    const std::string man_commands = section(man.out, "\n.SH COMMANDS\n", "\n.SH ");
    for (const std::string& c : commands) {
        // Only "$" is special in the replacement text, so the backslash goes in as it is and a
        // hyphen in a command becomes "\-", as in the page.
        const std::string bold = "\\fB" + std::regex_replace(c, std::regex("-"), "\\-") + "\\fR";
        EXPECT_NE(man_commands.find(bold), std::string::npos) << c;
    }
    const std::string files = section(man.out, "\n.SH FILES\n", "\n.SH ");
    for (const char* f : {"pitlane/", "prefs.sqlite3", "pitlane.log"}) {
        EXPECT_NE(files.find(f), std::string::npos) << f;
    }
    // Text lines never start a troff request by accident, and no bare hyphen is left in them.
    std::istringstream lines(man.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '.') continue;
        for (size_t i = 0; i < line.size(); ++i) {
            // troff may print a bare hyphen as a typographic one, which no longer works when an
            // option is copied from the page into a shell.
            if (line[i] == '-') {
                EXPECT_TRUE(i > 0 && line[i - 1] == '\\') << line;
            }
        }
    }

    // The README's command-line table names the same options (one row may name several).
    const std::string readme = read_file(fs::path(PITLANE_TEST_DIR) / ".." / ".." / "README.md");
    const std::string table = section(readme, "\n## Command line\n", "\n#");
    std::vector<std::string> in_readme;
    for (const std::string& row : matches(table, std::regex(R"(\n\| [^\n]*)"))) {
        // A row begins with a line break, a bar and a space, so searching from index 2 skips the
        // opening bar and finds the end of the first cell. Options mentioned in the description
        // cells are left out.
        const std::string first_cell = row.substr(0, row.find(" |", 2));
        for (const std::string& name : matches(first_cell, std::regex("`(--?[a-z][-a-z]*)"), 1)) {
            in_readme.push_back(name);
        }
    }
    std::sort(in_readme.begin(), in_readme.end());
    // matches() removes duplicates within one row only, and std::unique drops just neighbours, so
    // the sort has to come first.
    in_readme.erase(std::unique(in_readme.begin(), in_readme.end()), in_readme.end());
    EXPECT_EQ(in_readme, options);
}

// The parser walks the table: every option that takes a value refuses to go without one.
TEST(Cli, EveryOptionWithAValueNeedsIt) {
    const Result help = run("--help");
    ASSERT_EQ(help.code, 0);
    // A capital letter after the name is the placeholder for a value, as in "--frames N"; options
    // without one do not match.
    const std::vector<std::string> with_value = matches(
        section(help.out, "\nOptions:\n", "\n\n"), std::regex(R"(\n  (--[a-z][-a-z]*) [A-Z])"), 1);
    ASSERT_GE(with_value.size(), 12u) << help.out;
    for (const std::string& option : with_value) {
        // The option is the last word of the command line, so nothing is left to be taken as its
        // value.
        const Result r = run(option);
        EXPECT_EQ(r.code, 2) << option;
        EXPECT_EQ(r.out.rfind("pitlane: " + option + " needs ", 0), 0u) << option << ": " << r.out;
    }
}

TEST(Cli, HeadlessRunSaysWhereSavesAreAndKeepsItsLog) {
    const fs::path dir = fresh_dir("log");
    const Result r = run("--headless --frames 30 --data-dir " + dir.string());
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string line = "Saves are kept in " + dir.string();
    // The same line must reach both the output and the log file, so a player can find the saves
    // from either.
    EXPECT_NE(r.out.find(line), std::string::npos);
    EXPECT_NE(read_file(dir / "pitlane.log").find(line), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite3"));
    fs::remove_all(dir);
}

TEST(Cli, DataFolderFollowsXdgDataHome) {
    const fs::path dir = fresh_dir("xdg");
    const Result r = run("--headless --frames 1", "XDG_DATA_HOME=" + dir.string());
    ASSERT_EQ(r.code, 0) << r.out;
    // The "pitlane" folder is added below XDG_DATA_HOME, while a folder given with --data-dir is
    // used as it is.
    EXPECT_TRUE(fs::exists(dir / "pitlane" / "pitlane.log"));
    fs::remove_all(dir);
}

TEST(Cli, UnknownSceneListsTheScenes) {
    const fs::path dir = fresh_dir("scene");
    const Result r = run("--headless --frames 1 --scene Nowhere --data-dir " + dir.string());
    // An unknown scene counts as a usage error, like an unknown option, and the output then names
    // the scenes there are.
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("0bMainMenu"), std::string::npos) << r.out;
    fs::remove_all(dir);
}

// The list starts with the start-up scene and the garage at their fixed positions, and every
// name it prints is one --scene starts.
TEST(Cli, ScenesPrintsTheBuildListThatSceneAccepts) {
    const Result r = run("scenes");
    ASSERT_EQ(r.code, 0) << r.out;
    std::istringstream lines(r.out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        // names.size() is still the count before this line, so the printed indexes must run 0, 1,
        // 2 without a gap.
        EXPECT_EQ(line.substr(0, tab), std::to_string(names.size())) << line;
        names.push_back(line.substr(tab + 1));
    }
    ASSERT_GE(names.size(), 3u) << r.out;
    EXPECT_EQ(names[0], "Startup");
    EXPECT_EQ(names[1], "0bMainMenu");
    EXPECT_NE(std::find(names.begin(), names.end(), "Race"), names.end()) << r.out;

    const fs::path dir = fresh_dir("scenes");
    // The runs share one folder, so each scene after the first starts with the saves the earlier
    // ones left.
    for (const std::string& name : names) {
        const Result start =
            run("--headless --frames 2 --scene " + name + " --data-dir " + dir.string());
        EXPECT_EQ(start.code, 0) << name << ": " << start.out;
    }
    fs::remove_all(dir);

    EXPECT_EQ(run("scenes extra").code, 2);
}

// Turkish writes a decimal comma and has its own upper and lower case of the letter i, so number
// formatting or case changes that follow the locale would show up as a difference. The same seed
// and frame count keep everything else equal.
TEST(Cli, OutputIsTheSameUnderATurkishLocale) {
    const fs::path a = fresh_dir("c"), b = fresh_dir("tr");
    const Result c =
        run("--headless --frames 120 --seed 7 --data-dir " + a.string(), "LANG=C LC_ALL=C");
    const Result tr = run("--headless --frames 120 --seed 7 --data-dir " + b.string(),
                          "LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8");
    ASSERT_EQ(c.code, 0);
    ASSERT_EQ(tr.code, 0);
    // The output contains the data folder, which differs between the two runs. Each occurrence
    // becomes "DIR"; the loop ends because the replacement does not contain the path.
    auto strip_dir = [](std::string s, const std::string& d) {
        for (size_t p; (p = s.find(d)) != std::string::npos;) s.replace(p, d.size(), "DIR");
        return s;
    };
    EXPECT_EQ(strip_dir(c.out, a.string()), strip_dir(tr.out, b.string()));
    fs::remove_all(a);
    fs::remove_all(b);
}

// The four figures, one line each and nothing else on standard output; "quick" runs a little of
// each, so the values mean nothing and are not looked at.
TEST(Cli, BenchEnginePrintsItsFourLines) {
    // Standard error is thrown away here so that `out` holds standard output alone, where a stray
    // fifth line would break the count below.
    const auto [code, out] =
        pitlane::test::run_command(PITLANE_BIN " bench engine quick 2>/dev/null");
    EXPECT_EQ(code, 0) << out;

    // A whole number or one with a decimal point, with no sign and no exponent.
    const std::string number = R"([0-9]+(\.[0-9]+)?)";
    const std::vector<std::string> forms = {
        "hook: " + number + R"( ns/call \(10000 components\))",
        "frame allocations: " + number + R"( per frame \(steady engine loop\))",
        "prefs: " + number + " durable writes/s",
        "start: " + number +
            R"( ms to the first frame \(headless, median of [0-9]+ process starts\))",
    };
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Must stop the test on a mismatch, as the loop below indexes both lists together. The order
    // of the lines is fixed as well.
    ASSERT_EQ(lines.size(), forms.size()) << out;
    for (size_t i = 0; i < forms.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(forms[i]))) << lines[i];

    const Result bad = run("bench engine fast");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.out.find("pitlane bench engine [quick]"), std::string::npos) << bad.out;
}

}  // namespace

// "index name top km/h 0-100 s 100-0 m" rows of a cartest table, by car index.
std::vector<std::vector<std::string>> cartest_rows(const std::string& out) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(out);
    std::string line;
    std::getline(in, line);  // the levels
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
        // Words are split at white space, so a car's name has to be a single word for the columns
        // to stay in place: 0 is the index, 1 the name, 2 the top speed, 3 the time to 100 and 4
        // the stopping distance.
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        rows.push_back(row);
    }
    return rows;
}

TEST(Cli, CartestRefusesMalformedUpgradeLevelsInOneLine) {
    // The levels must be exactly three whole numbers: one that is too high or negative, a missing
    // or extra one, letters, and empty places in the middle or at the end are refused. An unknown
    // option gets the same hint with "E,S,B".
    for (const char* args : {"--upgrades", "--upgrades 5,0,0", "--upgrades -1,0,0",
                             "--upgrades 1,2", "--upgrades 1,2,3,4", "--upgrades a,b,c",
                             "--upgrades 1,,2", "--upgrades 1,2,", "--fast"}) {
        const Result r = run(std::string("cartest ") + args);
        EXPECT_EQ(r.code, 2) << args;
        // One line break means one line of output, with no usage text after it.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
        EXPECT_NE(r.out.find("E,S,B"), std::string::npos) << args << ": " << r.out;
    }
}

TEST(Cli, CartestAtLevelFourBeatsLevelZeroOnEveryCar) {
    const Result base = run("cartest --upgrades 0,0,0");
    const Result top = run("cartest --upgrades 4,4,4");
    ASSERT_EQ(base.code, 0) << base.out;
    ASSERT_EQ(top.code, 0) << top.out;
    // The heading repeats the levels as engine, speed and brake, the order in which they are
    // given.
    EXPECT_EQ(top.out.rfind("upgrades engine 4, speed 4, brake 4\n", 0), 0u) << top.out;
    const auto a = cartest_rows(base.out);
    const auto b = cartest_rows(top.out);
    ASSERT_EQ(a.size(), b.size());
    // Without a lower bound, two empty tables would pass, since the loop below would check
    // nothing.
    ASSERT_GE(a.size(), 10u);
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i][1]);
        // Stops the test before a short row is read past its end.
        ASSERT_EQ(a[i].size(), 5u);
        ASSERT_EQ(b[i].size(), 5u);
        // A tenth more top speed and a tenth shorter stop at least; no slower off the line.
        EXPECT_GT(std::stod(b[i][2]), std::stod(a[i][2]) * 1.1);
        EXPECT_LE(std::stod(b[i][3]), std::stod(a[i][3]));
        // A car that needs 50 m at level zero has to stop in less than 45 m at level four;
        // likewise 200 km/h has to become more than 220.
        EXPECT_LT(std::stod(b[i][4]), std::stod(a[i][4]) * 0.9);
    }
}

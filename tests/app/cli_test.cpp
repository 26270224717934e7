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
    EXPECT_EQ(version.out.rfind("pitlane ", 0), 0u);

    struct Case {
        const char* args;
        const char* says;
    };
    for (const Case& c :
         {Case{"--frames", "needs"}, Case{"--frames -3", "whole number"},
          Case{"--size 12", "WIDTHxHEIGHT"}, Case{"--bogus", "unknown option"},
          Case{"nosuchcommand", "unknown command"}, Case{"--autopilot fast", "skill factor"}}) {
        const Result r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
    }
}

TEST(Cli, HeadlessRunSaysWhereSavesAreAndKeepsItsLog) {
    const fs::path dir = fresh_dir("log");
    const Result r = run("--headless --frames 30 --data-dir " + dir.string());
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string line = "Saves are kept in " + dir.string();
    EXPECT_NE(r.out.find(line), std::string::npos);
    EXPECT_NE(read_file(dir / "pitlane.log").find(line), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite3"));
    fs::remove_all(dir);
}

TEST(Cli, DataFolderFollowsXdgDataHome) {
    const fs::path dir = fresh_dir("xdg");
    const Result r = run("--headless --frames 1", "XDG_DATA_HOME=" + dir.string());
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(fs::exists(dir / "pitlane" / "pitlane.log"));
    fs::remove_all(dir);
}

TEST(Cli, UnknownSceneListsTheScenes) {
    const fs::path dir = fresh_dir("scene");
    const Result r = run("--headless --frames 1 --scene Nowhere --data-dir " + dir.string());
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
        EXPECT_EQ(line.substr(0, tab), std::to_string(names.size())) << line;
        names.push_back(line.substr(tab + 1));
    }
    ASSERT_GE(names.size(), 3u) << r.out;
    EXPECT_EQ(names[0], "Startup");
    EXPECT_EQ(names[1], "0bMainMenu");
    EXPECT_NE(std::find(names.begin(), names.end(), "Race"), names.end()) << r.out;

    const fs::path dir = fresh_dir("scenes");
    for (const std::string& name : names) {
        const Result start =
            run("--headless --frames 2 --scene " + name + " --data-dir " + dir.string());
        EXPECT_EQ(start.code, 0) << name << ": " << start.out;
    }
    fs::remove_all(dir);

    EXPECT_EQ(run("scenes extra").code, 2);
}

TEST(Cli, OutputIsTheSameUnderATurkishLocale) {
    const fs::path a = fresh_dir("c"), b = fresh_dir("tr");
    const Result c =
        run("--headless --frames 120 --seed 7 --data-dir " + a.string(), "LANG=C LC_ALL=C");
    const Result tr = run("--headless --frames 120 --seed 7 --data-dir " + b.string(),
                          "LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8");
    ASSERT_EQ(c.code, 0);
    ASSERT_EQ(tr.code, 0);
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
    const auto [code, out] = pitlane::test::run_command(PITLANE_BIN " bench engine quick 2>/dev/null");
    EXPECT_EQ(code, 0) << out;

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
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        rows.push_back(row);
    }
    return rows;
}

TEST(Cli, CartestRefusesMalformedUpgradeLevelsInOneLine) {
    for (const char* args : {"--upgrades", "--upgrades 5,0,0", "--upgrades -1,0,0", "--upgrades 1,2",
                             "--upgrades 1,2,3,4", "--upgrades a,b,c", "--upgrades 1,,2",
                             "--upgrades 1,2,", "--fast"}) {
        const Result r = run(std::string("cartest ") + args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
        EXPECT_NE(r.out.find("E,S,B"), std::string::npos) << args << ": " << r.out;
    }
}

TEST(Cli, CartestAtLevelFourBeatsLevelZeroOnEveryCar) {
    const Result base = run("cartest --upgrades 0,0,0");
    const Result top = run("cartest --upgrades 4,4,4");
    ASSERT_EQ(base.code, 0) << base.out;
    ASSERT_EQ(top.code, 0) << top.out;
    EXPECT_EQ(top.out.rfind("upgrades engine 4, speed 4, brake 4\n", 0), 0u) << top.out;
    const auto a = cartest_rows(base.out);
    const auto b = cartest_rows(top.out);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GE(a.size(), 10u);
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i][1]);
        ASSERT_EQ(a[i].size(), 5u);
        ASSERT_EQ(b[i].size(), 5u);
        // A tenth more top speed and a tenth shorter stop at least; no slower off the line.
        EXPECT_GT(std::stod(b[i][2]), std::stod(a[i][2]) * 1.1);
        EXPECT_LE(std::stod(b[i][3]), std::stod(a[i][3]));
        EXPECT_LT(std::stod(b[i][4]), std::stod(a[i][4]) * 0.9);
    }
}

// Scripted runs of the whole game on one data folder: the consent form, the language switch,
// the review prompt and the link opener's refusals, as a player meets them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "run_command.h"

namespace fs = std::filesystem;

namespace {

using Result = pitlane::test::CommandResult;

Result run(const std::string& args) {
    return pitlane::test::run_pitlane(args);
}

std::string script(const char* name) {
    return (fs::path(PITLANE_SCRIPTS) / name).string();
}

TEST(StoreScripts, ConsentLanguageAndReviewAcrossRuns) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const fs::path data =
        fs::temp_directory_path() / ("pitlane-store-runs-" + std::to_string(::getpid()));
    fs::remove_all(data);
    // All four runs share this folder, so each one starts from what the runs before it saved.
    // Their order matters, and a failed run stops the test.
    const std::string common = "--headless --consent-region eea --data-dir " + data.string();
    const Result first = run(common + " --script " + script("first_run_eea.txt"));
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_NE(first.out.find("aa: 1"), std::string::npos) << first.out;
    EXPECT_TRUE(fs::exists(data / "consent.json"));
    EXPECT_TRUE(fs::exists(data / "analytics.jsonl"));
    const Result second =
        run(common + " --scene 0bMainMenu --script " + script("garage_again.txt"));
    ASSERT_EQ(second.code, 0) << second.out;
    EXPECT_NE(second.out.find("InAPPReview2"), std::string::npos) << second.out;
    const Result third = run(common + " --scene 0bMainMenu --script " + script("garage_third.txt"));
    ASSERT_EQ(third.code, 0) << third.out;
    const Result again = run(common + " --script " + script("consent_again.txt"));
    ASSERT_EQ(again.code, 0) << again.out;
    // Reached only when no assertion stopped the test, so after a failed run the folder stays for
    // a look.
    fs::remove_all(data);
}

TEST(StoreScripts, TheConsentRegionIsCheckedBeforeAnythingIsOpened) {
    const fs::path data =
        fs::temp_directory_path() / ("pitlane-store-region-" + std::to_string(::getpid()));
    fs::remove_all(data);
    // The value must match exactly: wrong case, a near miss, an empty value and one with quotes
    // and a semicolon are all refused. The double quotes around it keep the empty value an
    // argument.
    for (const char* bad : {"EEA", "eu", "", "'eea;id'"}) {
        const Result r = run("--headless --frames 1 --data-dir " + data.string() +
                             " --consent-region \"" + bad + "\"");
        EXPECT_EQ(r.code, 2) << bad << ": " << r.out;
        EXPECT_NE(r.out.find("--consent-region takes eea or other"), std::string::npos) << r.out;
        // The folder was removed before the loop, so its absence shows that the refusal came
        // before the game created anything.
        EXPECT_FALSE(fs::exists(data)) << bad;
    }
}

}  // namespace

// The game's own scripts of a whole session, as a player would play them: a fresh start through
// the loading screen to the garage, a race won by the autopilot, the next level, the pause menu
// and back to the garage; free drive until the tank is dry, with the refill reward; and both
// level scenes' pause menus in Turkish.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "run_command.h"

namespace fs = std::filesystem;

namespace {

using Session = pitlane::test::CommandResult;

Session play_script(const std::string& script, const std::string& extra) {
    const fs::path data =
        fs::temp_directory_path() / ("pitlane-flow-" + script + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    // A network that always fills, so that the run does not hang on the seed's luck.
    const std::string cmd = std::string(PITLANE_BIN) +
                            " --headless --seed 7 --ads fill=1,latency=0.5,errors=0" +
                            " --data-dir " + data.string() + " " + extra + " --script " +
                            PITLANE_SCRIPTS "/" + script + " 2>&1";
    const Session r = pitlane::test::run_command(cmd);
    fs::remove_all(data);
    return r;
}

bool has_line(const std::string& out, const std::string& line) {
    return out.find("\n" + line + "\n") != std::string::npos || out.rfind(line + "\n", 0) == 0;
}

TEST(LevelFlowScript, FreshStartRaceNextLevelPauseAndBackToTheGarage) {
    const Session r = play_script("level_flow.txt", "--autopilot 1.3");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(has_line(r.out, "Showing interstitial ad.")) << r.out;
    EXPECT_EQ(r.out.find("script line"), std::string::npos) << r.out;
}

TEST(LevelFlowScript, FreeDriveUntilTheFuelRunsOutThenTheRefill) {
    const Session r = play_script("free_drive.txt", "--autopilot 1");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(has_line(r.out, "dhhf1")) << r.out;
    EXPECT_TRUE(has_line(r.out, "free drive yakıt fuelle Odul")) << r.out;
    EXPECT_TRUE(has_line(r.out, "Rewarded ad rewarded the user. Type: coins, amount: 10."))
        << r.out;
}

// The language switched in the garage reaches the level scenes: their pause menus show the
// table's Turkish from their first frame.
TEST(LevelFlowScript, TurkishPauseMenusInTheRaceAndInFreeDrive) {
    for (const char* script : {"turkish_race.txt", "turkish_free_drive.txt"}) {
        const Session r = play_script(script, "--autopilot 1");
        EXPECT_EQ(r.code, 0) << script << ": " << r.out;
        EXPECT_EQ(r.out.find("script line"), std::string::npos) << script << ": " << r.out;
    }
}

// The interstitial shown as the race starts holds its countdown, clock and cars until it is
// closed; under it they used to run on.
TEST(LevelFlowScript, TheAdvertAtTheStartOfARaceHoldsTheRaceUntilItCloses) {
    const Session r = play_script("advert_holds_the_race.txt", "--autopilot 1");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(has_line(r.out, "Showing interstitial ad.")) << r.out;
    EXPECT_EQ(r.out.find("script line"), std::string::npos) << r.out;
}

TEST(AdsOptionCli, AMalformedValueIsOneLineAndExitTwoBeforeAnythingIsOpened) {
    const fs::path data =
        fs::temp_directory_path() / ("pitlane-adsopt-" + std::to_string(::getpid()));
    fs::remove_all(data);
    for (const char* bad : {"fill=2", "latency=soon", "fill=0.5,", "on"}) {
        SCOPED_TRACE(bad);
        const std::string cmd = std::string(PITLANE_BIN) + " --headless --frames 1 --data-dir " +
                                data.string() + " --ads " + bad + " 2>&1";
        const auto [code, out] = pitlane::test::run_command(cmd);
        EXPECT_EQ(code, 2);
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_FALSE(fs::exists(data));
    }
}

}  // namespace

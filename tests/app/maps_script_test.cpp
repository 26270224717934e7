// The free-drive maps as a player reaches them: from the garage's FREE DRIVE buttons through the
// choice of map into each map, and out again by its pause menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "run_command.h"

namespace fs = std::filesystem;

namespace {

pitlane::test::CommandResult play(const std::string& script, const std::string& extra) {
    const fs::path data =
        fs::temp_directory_path() / ("pitlane-maps-" + script + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    const std::string cmd = std::string(PITLANE_BIN) +
                            " --headless --seed 7 --ads fill=1,latency=0.5,errors=0" +
                            " --data-dir " + data.string() + " " + extra + " --script " +
                            PITLANE_SCRIPTS "/" + script + " 2>&1";
    auto r = pitlane::test::run_command(cmd);
    fs::remove_all(data);
    return r;
}

TEST(MapsScript, EveryMapFromTheGarageRememberedAndLeftByItsPauseMenu) {
    const auto r = play("maps_from_the_garage.txt", "");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("script line"), std::string::npos) << r.out;
}

// The driver on foot has a yard of its own, reached from the choice of map: it walks where the
// player clicks, falls at a typed letter, and the pause menu leads back to the garage.
TEST(MapsScript, TheDriverYardFromTheMapChoiceWalksFallsAndLeadsBack) {
    const auto r = play("driver_yard.txt", "");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("script line"), std::string::npos) << r.out;
}

}  // namespace

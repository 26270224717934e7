// The mini-game as a script plays it through the executable: from the garage's button through
// the menu to a crash, the game-over panel's scores and the saved keys.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "run_command.h"

namespace fs = std::filesystem;

namespace {

// Appends what the run printed to `out`.
int run(const std::string& args, std::string& out) {
    const auto r = pitlane::test::run_pitlane(args);
    out += r.out;
    return r.code;
}

TEST(MiniGameScript, FromTheGarageButtonToTheGameOverPanel) {
    const fs::path dir =
        fs::temp_directory_path() / ("pitlane-minigame-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string data = "--data-dir " + (dir / "data").string();
    std::string out;
    ASSERT_EQ(run("prefs set QK-GC-LastScore int 7 " + data, out), 0) << out;
    // A player who has named themselves already: the garage asks nothing first.
    ASSERT_EQ(run("prefs set PlayerNickname string Ace " + data, out), 0) << out;
    const fs::path script = dir / "minigame.txt";
    // The texts are compared as shown, without their size and bold markup.
    // The block stands still in the middle of the floor: the pick-ups are never on the floor,
    // so the run scores nothing, and a bar across the floor comes sooner or later.
    // The garage settles on its showroom in its first frame.
    std::ofstream(script) << "until-scene 0bMainMenu\n"
                             "frames 2\n"
                             "press MiniGameButton\n"
                             "until-scene Menu\n"
                             "until Select\n"
                             "press Select\n"
                             "press PickUpMode\n"
                             "press PlayButton\n"
                             "until-scene Game\n"
                             "expect-key QK-CG-GameMode 1\n"
                             "expect-key MG5Tut 1\n"
                             "until PlayButton\n"
                             "press PlayButton\n"
                             "until GameOverPanel 120\n"
                             "expect-text GameOverScore \"SCORE\\n0\"\n"
                             "expect-text LastScore \"LAST SCORE\\n7\"\n"
                             "expect-text BestScore \"BEST SCORE\\n0\"\n"
                             "expect-key QK-GC-LastScore 7\n"
                             "expect-active PlayAgainButton\n"
                             "press MenuButton\n"
                             "until-scene Menu\n"
                             "until BackToGarage\n"
                             "press BackToGarage\n"
                             "until-scene 0bMainMenu\n"
                             "quit\n";
    out.clear();
    EXPECT_EQ(run("--headless --seed 3 " + data + " --script " + script.string(), out), 0) << out;
    fs::remove_all(dir);
}

}  // namespace

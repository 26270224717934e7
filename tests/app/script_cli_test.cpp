// `pitlane --script` and `--record` as a user runs them: refusals before the first frame, a failed
// check's one line and exit code, standard input, and a recorded race that replays exactly.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_command.h"

namespace fs = std::filesystem;

namespace {

using Result = pitlane::test::CommandResult;
using pitlane::test::read_file;

Result run(const std::string& args, const std::string& before = "") {
    return pitlane::test::run_pitlane(args, before);
}

class ScriptCli : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pitlane-script-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        std::ofstream(p) << text;
        return p;
    }
    // A headless run on a data folder of its own.
    Result play(const std::string& args, const std::string& data = "data") {
        return run("--headless --data-dir " + (dir / data).string() + " " + args);
    }
};

// Every saved key as "key|kind|value" lines, read straight from the database.
std::string saved_keys(const fs::path& db_path) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "(no database)";
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, quote(value) FROM prefs ORDER BY key", -1, &st,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 3; ++c) {
                const auto* t = sqlite3_column_text(st, c);
                out +=
                    std::string(t ? reinterpret_cast<const char*>(t) : "") + (c < 2 ? "|" : "\n");
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

std::string without(std::string s, const std::string& what, const std::string& with = "DIR") {
    for (size_t p; (p = s.find(what)) != std::string::npos;) s.replace(p, what.size(), with);
    return s;
}

TEST_F(ScriptCli, MalformedScriptsAreRefusedBeforeTheFirstFrame) {
    struct Case {
        const char* text;
        const char* line;  // the one line after the file name
    };
    for (const Case& c :
         {Case{"wait 1\nfly away\n", ":2: unknown step \"fly\""},
          Case{"frames many\n",
               ":1: frames takes a number of frames as a whole "
               "number, not \"many\""},
          Case{"# c\n\npress\n", ":3: press needs a button name"},
          Case{"until-scene Moon\n", ":1: no scene named \"Moon\"; the scenes are: "},
          Case{"expect-near Driver 1 2\n", ":1: expect-near needs Z"}}) {
        const fs::path file = write("bad.txt", c.text);
        fs::remove_all(dir / "data");
        const Result r = play("--script " + file.string());
        EXPECT_EQ(r.code, 2) << c.text;
        EXPECT_NE(r.out.find(file.string() + c.line), std::string::npos) << c.text << r.out;
        // Refused before the data folder is opened: not even the folder is made.
        EXPECT_FALSE(fs::exists(dir / "data")) << c.text;
    }
    const Result missing = play("--script " + (dir / "nope.txt").string());
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.out.find("nope.txt: cannot read it"), std::string::npos) << missing.out;
    EXPECT_EQ(run("--script").code, 2);
}

TEST_F(ScriptCli, AFailedCheckEndsTheRunWithOneLineAndExitOne) {
    const fs::path file = write("money.txt",
                                "until Race\n"
                                "wait 0.5\n"
                                "expect-scene 0bMainMenu\n"
                                "expect-text Money 900 $\n"
                                "quit\n");
    const Result r = play("--script " + file.string());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("script line 4: expected \"900 $\" in Money, it shows \"10,000 $\"\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(read_file(dir / "data" / "pitlane.log").find("script line 4: expected"),
              std::string::npos);
}

TEST_F(ScriptCli, StandardInputQuitAndRunningOut) {
    // Read from standard input; quit ends the run with 0 before the step after it.
    Result r = run("--headless --data-dir " + (dir / "data").string() + " --script - --record " +
                       (dir / "a.txt").string(),
                   "printf 'frames 12\\nquit\\nexpect-scene Race\\n' |");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Recorded 12 frames"), std::string::npos) << r.out;
    // Running out ends the run too, unless --frames asks for more.
    const fs::path wait = write("wait.txt", "wait 0.5\n");
    r = play("--script " + wait.string() + " --record " + (dir / "b.txt").string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Recorded 30 frames"), std::string::npos) << r.out;
    r = play("--frames 100 --script " + wait.string() + " --record " + (dir / "c.txt").string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Recorded 100 frames"), std::string::npos) << r.out;
}

TEST_F(ScriptCli, ARecordedRaceReplaysToTheSameKeysAndLog) {
    // Into the first race by touch, then the keyboard drives, steering now and then, until the
    // clock runs out; back to the garage from the lose menu.
    const fs::path drive = write("drive.txt",
                                 "until NicknameInput\n"
                                 "type Deniz\n"
                                 "press SubmitNickname\n"
                                 "until Race\n"
                                 "press Race\n"
                                 "until Level0\n"
                                 "wait 0.5\n"
                                 "press Level0\n"
                                 "until-scene Race\n"
                                 "key Up down\n"
                                 "wait 4\n"
                                 "hold Right 0.4\n"
                                 "wait 3\n"
                                 "hold Left 0.6\n"
                                 "hold Space 0.5\n"
                                 "until LoseMenu 300\n"
                                 "key Up up\n"
                                 "wait 1\n"
                                 "press Exit\n"
                                 "until-scene 0bMainMenu\n"
                                 "wait 1\n"
                                 "quit\n");
    const fs::path recorded = dir / "race.txt";
    const Result first =
        play("--seed 11 --script " + drive.string() + " --record " + recorded.string(), "first");
    ASSERT_EQ(first.code, 0) << first.out;
    const std::string script = read_file(recorded);
    EXPECT_NE(script.find("# seed 11"), std::string::npos) << script;
    EXPECT_NE(script.find("--seed 11 --script"), std::string::npos) << script;
    EXPECT_NE(script.find("key Up down\n"), std::string::npos) << script;
    EXPECT_NE(script.find("touch down 0 "), std::string::npos) << script;

    const fs::path again = dir / "again.txt";
    const Result replay =
        play("--seed 11 --script " + recorded.string() + " --record " + again.string(), "second");
    ASSERT_EQ(replay.code, 0) << replay.out;

    const std::string log1 = read_file(dir / "first" / "pitlane.log");
    const std::string log2 = read_file(dir / "second" / "pitlane.log");
    EXPECT_NE(log1.find("Kaybettin"), std::string::npos) << "the race ran to its end: " << log1;
    EXPECT_EQ(without(log1, (dir / "first").string()), without(log2, (dir / "second").string()));
    const std::string keys1 = saved_keys(dir / "first" / "prefs.sqlite3");
    EXPECT_NE(keys1, "");
    EXPECT_EQ(keys1, saved_keys(dir / "second" / "prefs.sqlite3"));
    // The replay's own recording is the same input, frame for frame.
    EXPECT_EQ(without(read_file(again), again.string(), "FILE"),
              without(script, recorded.string(), "FILE"));
}

// Level 1 driven by hand: the keyboard alone, a fixed pattern of key holds, no autopilot. The
// race ends at the line in first place, well inside the time limit.
TEST_F(ScriptCli, TheKeyboardAloneWinsLevelOne) {
    const Result r =
        play("--scene Race --script " PITLANE_SCRIPTS "/level1_keyboard.txt --frames 9000");
    EXPECT_EQ(r.code, 0) << r.out;
    const std::string log = read_file(dir / "data" / "pitlane.log");
    EXPECT_NE(log.find("finish1"), std::string::npos) << log;
    EXPECT_EQ(log.find("Kaybettin"), std::string::npos) << log;
    // The race was kept, and the keys' pedals drive it again to the same finish frame.
    const fs::path kept = dir / "data" / "replays" / "level0-000000.pitreplay";
    ASSERT_TRUE(fs::exists(kept)) << log;
    const Result again = run("replay " + kept.string());
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_NE(again.out.find("1st in "), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("the same frame for frame"), std::string::npos) << again.out;
    // A replay cut short is refused in one line, exit 1, and left as it is.
    const fs::path cut = dir / "cut.pitreplay";
    const std::string whole = read_file(kept);
    std::ofstream(cut, std::ios::binary) << whole.substr(0, whole.size() / 3);
    const Result refused = run("replay " + cut.string());
    EXPECT_EQ(refused.code, 1) << refused.out;
    EXPECT_EQ(std::count(refused.out.begin(), refused.out.end(), '\n'), 1) << refused.out;
    EXPECT_NE(refused.out.find("refused"), std::string::npos) << refused.out;
    EXPECT_EQ(read_file(cut).size(), whole.size() / 3);
}

// Into the wall at speed, on purpose: the car is racing again within a few seconds, the way of
// the race ahead (the next checkpoint taken, no wrong-way notice), whether it drives away along
// the barrier or the player asks for the put-back with R.
TEST_F(ScriptCli, AfterAWallAtSpeedTheCarRacesOnWithinSeconds) {
    struct WallCase {
        const char* name;
        const char* steer;  // the hold that turns the car into the barrier
        const char* after;  // what the player does then
    };
    for (const WallCase& c : {
             WallCase{"slides-off", "hold Left 1.2", ""},
             WallCase{"put-back", "hold Left 2.0", "hold R 0.1"},
         }) {
        SCOPED_TRACE(c.name);
        const fs::path file =
            write(std::string(c.name) + ".txt", std::string("key Up down\n"
                                                            "until Checkpoint2 30\n") +
                                                    c.steer + "\n" + c.after +
                                                    "\n"
                                                    "until Checkpoint3 8\n"
                                                    "expect-inactive WrongWay\n"
                                                    "quit\n");
        const Result r = play("--scene Race --script " + file.string(), c.name);
        EXPECT_EQ(r.code, 0) << r.out;
    }
}

}  // namespace

TEST_F(ScriptCli, AFreshStartBuysUpgradesFitsAndPaintsACarAndRacesIt) {
    // The first-start grant pays for the second car, one engine level and the cheapest rim; the
    // race then places that car with the rim fitted (no rival is given rim 1 on a fresh save).
    const fs::path garage = write("garage.txt",
                                  "until NicknameInput\n"
                                  "press NicknameInput\n"
                                  "type Racer\n"
                                  "press SubmitNickname\n"
                                  "expect-key PlayerNickname Racer\n"
                                  "expect-text Username Racer\n"
                                  "press NextCar\n"
                                  "expect-text VehicleName Pica\n"
                                  "press BuyCar\n"
                                  "expect-key SelectedPlayerCarIndex 1\n"
                                  "expect-key \"Pica(Clone)Owned\" 1\n"
                                  "press OpenUpgrades\n"
                                  "press EngineUpgrade\n"
                                  "expect-key Engine1 1\n"
                                  "expect-text EngineLevel \"1 /4\"\n"
                                  "press UpgradeScreenBack\n"
                                  "press OpenRims\n"
                                  "press Rim1\n"
                                  "expect-active ShopWindow\n"
                                  "press BuyItem\n"
                                  "expect-key 1WheelID 1\n"
                                  "press RimsScreenBack\n"
                                  "press OpenPaint\n"
                                  "press Paint3\n"
                                  "expect-key CarColor1 3\n"
                                  "press PaintScreenBack\n"
                                  "expect-key totalMoneyKey 1600\n"
                                  "press Race\n"
                                  "until Level0\n"
                                  "press Level0\n"
                                  "until-scene Race\n"
                                  "wait 1\n"
                                  "expect-active \"Pica(Clone)\"\n"
                                  "expect-active Rim1\n"
                                  "expect-inactive \"Sparrow(Clone)\"\n"
                                  "quit\n");
    const Result r = play("--script " + garage.string());
    EXPECT_EQ(r.code, 0) << r.out;
    const std::string keys = saved_keys(dir / "data" / "prefs.sqlite3");
    EXPECT_NE(keys.find("1Wheel1|0|3\n"), std::string::npos) << keys;
    EXPECT_NE(keys.find("Engine1|0|1\n"), std::string::npos) << keys;
}

// The open map end to end: walk, get in by the nearest door, drive onto the runway, fly, land,
// get out; the script checks positions and what the player is doing on the way.
TEST_F(ScriptCli, TheOpenWorldRideWalksDrivesFliesAndGetsOut) {
    const Result r =
        play(std::string("--scene OpenWorld --script ") + PITLANE_TEST_DIR + "/openworld_ride.txt");
    EXPECT_EQ(r.code, 0) << r.out;
}

// Seated, every camera C steps to stays out of the car's body, standing, driving, turning and
// reversing (a camera of its own rule may end inside; the map moves it out).
TEST_F(ScriptCli, TheOpenMapsCamerasNeverEndInsideTheCar) {
    const Result r = play(std::string("--scene OpenWorld --script ") + PITLANE_TEST_DIR +
                          "/openworld_cameras.txt");
    EXPECT_EQ(r.code, 0) << r.out;
}

// A position check that fails names the object, where it is and how far off.
TEST_F(ScriptCli, ExpectNearSaysWhereTheObjectIs) {
    const fs::path file = write("near.txt", "until Driver\nexpect-near Driver 0 0 0 1\n");
    const Result r = play("--scene OpenWorld --script " + file.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("script line 2: Driver is at 270.6 0.0 2.6, 270.6 m from 0.0 0.0 0.0"),
              std::string::npos)
        << r.out;
}

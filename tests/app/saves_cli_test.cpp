// The saved game as the executable treats it: bad command lines touch nothing, a folder that
// cannot be made or written still gives a game, one copy per folder, and a kill at any write of
// a whole race leaves a save that opens with its money whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/core/data_folder_lock.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"

extern char** environ;

namespace fs = std::filesystem;
using pitlane::PrefsStore;

namespace {

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

int lines_in(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The executable with its standard output and error together in a file; env entries "K=V" set a
// variable, "K" alone removes it.
class Game {
  public:
    Game(const std::vector<std::string>& args, const fs::path& out,
         const std::vector<std::string>& env = {})
        : out_(out) {
        std::map<std::string, std::string> vars;
        for (char** e = environ; *e; ++e) {
            const std::string kv = *e;
            vars[kv.substr(0, kv.find('='))] = kv;
        }
        for (const auto& kv : env) {
            const size_t eq = kv.find('=');
            if (eq == std::string::npos) {
                vars.erase(kv);
            } else {
                vars[kv.substr(0, eq)] = kv;
            }
        }
        std::vector<std::string> envs;
        for (auto& [k, v] : vars) envs.push_back(v);
        std::vector<std::string> argv_s = {PITLANE_BIN};
        argv_s.insert(argv_s.end(), args.begin(), args.end());
        std::vector<char*> argv, envp;
        for (auto& a : argv_s) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : envs) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        if (posix_spawn(&pid_, PITLANE_BIN, &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Game() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The exit code, or 128 + the signal.
    int wait() {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void stop() { kill(pid_, SIGTERM); }
    std::string output() const { return read_file(out_); }

  private:
    pid_t pid_ = -1;
    fs::path out_;
};

struct Result {
    int code;
    std::string out;
};

class SavesCli : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pitlane-saves-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    Result run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        const fs::path out = root_ / ("out-" + std::to_string(runs_++));
        Game game(args, out, env);
        const int code = game.wait();
        return {code, game.output()};
    }

    fs::path root_;
    int runs_ = 0;
};

// Nothing of a bad command line reaches the disk: no folder made, the last run's log intact.
TEST_F(SavesCli, ABadCommandLineTouchesNothing) {
    const fs::path kept = root_ / "kept";
    fs::create_directories(kept);
    write_file(kept / "pitlane.log", "the last run\n");
    const fs::path fresh = root_ / "fresh";
    write_file(root_ / "file", "a file");

    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::string file = (root_ / "file").string();
    const std::vector<Case> cases = {
        {{"--scene", "bogus", "--data-dir", kept.string()}, "No scene named \"bogus\""},
        {{"--scene", "bogus", "--data-dir", fresh.string()}, "No scene named \"bogus\""},
        {{"--scene", "two\nlines", "--data-dir", fresh.string()}, "No scene named \"two\\nlines\""},
        {{"--data-dir", ""}, "--data-dir needs a folder name"},
        {{"--data-dir", file}, "--data-dir names a file, not a folder"},
        {{"--data-dir", file + "/save"}, "--data-dir goes through the file " + file},
        {{"--data-dir", fresh.string() + "\n\x1b[2J"}, "\\n\\x1b[2J\""},
        {{"--data-dir", fresh.string() + "/" + std::string(300, 'x')}, "longer than the system"},
        {{"--data-dir", fresh.string(), "--screenshot", ""}, "--screenshot takes a file name"},
        {{"--data-dir", fresh.string(), "--frames", "ten\n"}, "not \"ten\\n\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = run(args);
        SCOPED_TRACE(r.out);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(lines_in(r.out), 1);
        EXPECT_NE(r.out.find(c.says), std::string::npos);
        EXPECT_FALSE(fs::exists(fresh));
        EXPECT_EQ(read_file(kept / "pitlane.log"), "the last run\n");
        EXPECT_EQ(read_file(root_ / "file"), "a file");
    }
}

// A file in the way of the default folder (or a home we may not write to): the game still
// starts, its saves in memory, and says so once.
TEST_F(SavesCli, AFolderThatCannotBeMadeGivesSavesInMemory) {
    write_file(root_ / "home", "not a folder");
    struct Case {
        const char* name;
        std::vector<std::string> env;
        std::string folder;
    };
    const std::string home = (root_ / "home").string();
    for (const Case& c :
         {Case{"home is a file", {"XDG_DATA_HOME", "HOME=" + home}, home + "/.local/share/pitlane"},
          Case{"XDG_DATA_HOME under a file",
               {"XDG_DATA_HOME=" + home + "/data"},
               home + "/data/pitlane"}}) {
        SCOPED_TRACE(c.name);
        // In the garage: the start-up scene's advertising lines are not what this is about.
        const Result r = run({"--headless", "--frames", "30", "--scene", "0bMainMenu"}, c.env);
        EXPECT_EQ(r.code, 0) << r.out;
        // The notice is the first line; the garage's own diagnostics may follow it.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
                  "Cannot create the data folder " + c.folder +
                      " (Not a directory); saves are kept in memory and progress made "
                      "now will not be kept\n");
        EXPECT_EQ(r.out.find("Cannot", 1), std::string::npos) << r.out;
    }
}

TEST_F(SavesCli, ASecondCopyOnTheFolderSaysSoAndTouchesNothing) {
    const fs::path dir = root_ / "save";
    // Both copies start in the garage, whose log stays quiet once it is up (the start-up
    // scene's advertising goes on logging for a while).
    Game first({"--headless", "--scene", "0bMainMenu", "--data-dir", dir.string()},
               root_ / "first.out");
    for (int i = 0; i < 500 && !pitlane::DataFolderLock::held_by_running_copy(dir); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(pitlane::DataFolderLock::held_by_running_copy(dir));
    // The first copy has settled in the garage once the showroom logged its first car.
    for (int i = 0; i < 500 && read_file(dir / "pitlane.log").find("scrool: ") == std::string::npos;
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string log = read_file(dir / "pitlane.log");
    const Result second =
        run({"--headless", "--frames", "10", "--scene", "0bMainMenu", "--data-dir", dir.string()});
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.out,
              "pitlane: the game is already running with saves in " + dir.string() + "\n");
    // The running copy may log on meanwhile; the second copy neither truncated the log nor
    // wrote its own start line into it.
    const std::string after = read_file(dir / "pitlane.log");
    EXPECT_EQ(after.substr(0, log.size()), log);
    size_t starts = 0;
    for (size_t at = after.find("Saves are kept in"); at != std::string::npos;
         at = after.find("Saves are kept in", at + 1)) {
        ++starts;
    }
    EXPECT_EQ(starts, 1u) << after;
    first.stop();
    EXPECT_EQ(first.wait(), 0);
    EXPECT_FALSE(pitlane::DataFolderLock::held_by_running_copy(dir));
    EXPECT_EQ(run({"--headless", "--frames", "10", "--data-dir", dir.string()}).code, 0);
}

TEST_F(SavesCli, AScreenshotThatCannotBeWrittenFails) {
    const fs::path dir = root_ / "save";
    // Known before anything is opened.
    const Result nowhere = run({"--headless", "--frames", "1", "--data-dir", dir.string(),
                                "--screenshot", (root_ / "no" / "shot.png").string()});
    EXPECT_EQ(nowhere.code, 1);
    EXPECT_EQ(lines_in(nowhere.out), 1) << nowhere.out;
    EXPECT_FALSE(fs::exists(dir));
    // Known only at the end: headless there is no picture to write.
    const Result headless = run({"--headless", "--frames", "1", "--data-dir", dir.string(),
                                 "--screenshot", (root_ / "shot.png").string()});
    EXPECT_EQ(headless.code, 1);
    EXPECT_NE(headless.out.find("--screenshot needs a window; none was open"), std::string::npos)
        << headless.out;
    EXPECT_FALSE(fs::exists(root_ / "shot.png"));
}

// A script or a recording is checked before the data folder is opened, and none of them may
// write over the game's own files: each refusal is one line, with the last log untouched.
TEST_F(SavesCli, ScriptsAndRecordingsAreCheckedBeforeAnythingIsOpened) {
    const fs::path dir = root_ / "save";
    fs::create_directories(dir);
    write_file(dir / "pitlane.log", "the last run\n");
    {
        pitlane::ScopedLogCapture quiet;
        PrefsStore::open(dir)->set_int("totalMoneyKey", 4321);
    }
    const std::string save = read_file(dir / "prefs.sqlite3");
    write_file(root_ / "ok.txt", "frames 1\nquit\n");
    write_file(root_ / "bad.txt", "frobnicate\n");
    write_file(root_ / "huge.txt", "wait 1e300\n");
    write_file(root_ / "shoot-save.txt", "screenshot " + (dir / "prefs.sqlite3").string() + "\n");
    write_file(root_ / "esc.txt", "wait \"\x1b[2J\r\"\n");
    fs::create_directories(root_ / "folder.txt");
    fs::create_directories(root_ / "locked");
    const std::string ok = (root_ / "ok.txt").string();
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--script", (root_ / "missing.txt").string()}, 2, "missing.txt: cannot read it"},
        {{"--script", (root_ / "two\nlines").string()}, 2, "two\\nlines: cannot read it"},
        {{"--script", (root_ / "folder.txt").string()}, 2, "is a folder, not a script"},
        {{"--script", (root_ / "bad.txt").string()}, 2, "frobnicate"},
        {{"--script", (root_ / "huge.txt").string()}, 2, "wait takes at most 1000000 seconds"},
        {{"--script", (root_ / "shoot-save.txt").string()}, 2, "one of the game's own files"},
        {{"--script", (root_ / "esc.txt").string()}, 2, "\\x1b[2J\\r"},
        {{"--script", ok, "--record", (dir / "prefs.sqlite3").string()},
         2,
         "one of the game's own files"},
        {{"--script", ok, "--record", (dir / "." / "pitlane.log").string()},
         2,
         "one of the game's own files"},
        {{"--script", ok, "--record", (root_ / "no" / "rec.txt").string()},
         1,
         "Cannot write the recording"},
        {{"--script", ok, "--record", (root_ / "folder.txt").string()},
         1,
         "it is not a regular file"},
        {{"--script", ok, "--screenshot", (dir / "pitlane.lock").string()},
         2,
         "one of the game's own files"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--data-dir", dir.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = run(args);
        SCOPED_TRACE(r.out);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(lines_in(r.out), 1);
        EXPECT_NE(r.out.find(c.says), std::string::npos);
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
        EXPECT_EQ(read_file(dir / "pitlane.log"), "the last run\n");
        EXPECT_EQ(read_file(dir / "prefs.sqlite3"), save);
    }
}

// Something other than a file where the game keeps its own: the start stops with one line and
// never hangs on a pipe, and a lock that cannot be taken never lets a second copy in.
TEST_F(SavesCli, NoPipeOrFolderWhereTheGameKeepsItsFiles) {
    struct Case {
        std::string name;
        std::string says;
        bool pipe;
    };
    const std::vector<Case> cases = {
        {"prefs.sqlite3", "prefs.sqlite3 is not a regular file", true},
        {"pitlane.log", "pitlane.log is not a regular file", true},
        {"analytics.jsonl", "analytics.jsonl is not a regular file", true},
        {"radio_stations.txt", "radio_stations.txt is not a regular file", true},
        {"pitlane.lock", "cannot take the lock", true},
        {"pitlane.lock", "cannot take the lock", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = root_ / ("odd-" + std::to_string(n++));
        fs::create_directories(dir);
        if (c.pipe) {
            ASSERT_EQ(mkfifo((dir / c.name).c_str(), 0644), 0);
        } else {
            fs::create_symlink(root_ / "nowhere", dir / c.name);
        }
        const Result r = run({"--headless", "--frames", "1", "--data-dir", dir.string()});
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_EQ(lines_in(r.out), 1) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

// ---- whole races ----

constexpr int kStartMoney = 5000;
constexpr int kFirstPlaceLevel1 = 1000;

// A save a player has after a while: money, progress, tuning; the race pays on top of it.
void seed_save(const fs::path& dir) {
    pitlane::ScopedLogCapture quiet;
    auto store = PrefsStore::open(dir);
    store->set_int("totalMoneyKey", kStartMoney);
    store->set_int("FirstRunMoney", 3);
    store->set_int("LevelNum", 1);
    store->set_int("maksLevel", 12);
    store->set_int("Level_ID", 0);
    store->set_string("PlayerNickname", "Deniz");
    store->set_int("FirstColor", 3);  // a played save: the default colours are written
    for (int c = 0; c < 16; ++c) {
        store->set_int("CarColor" + std::to_string(c), c % 7);
        store->set_float("Car" + std::to_string(c) + "_FrontCamber", 0.25f * static_cast<float>(c));
    }
}

std::vector<std::string> race_args(const fs::path& dir) {
    return {"--headless", "--scene", "Race",       "--autopilot", "1.3",
            "--frames",   "5000",    "--data-dir", dir.string()};
}

std::vector<std::string> shim_env(const std::string& kill_at, const fs::path& count_file) {
    std::string asan = "verify_asan_link_order=0";
    if (const char* a = std::getenv("ASAN_OPTIONS"); a && *a) asan = std::string(a) + ":" + asan;
    return {"LD_PRELOAD=" PITLANE_KILL_SHIM, "ASAN_OPTIONS=" + asan, "PITLANE_KILL_AT=" + kill_at,
            "PITLANE_WRITE_COUNT=" + count_file.string()};
}

// The restart: the saved game opens without an error line, every seeded value is whole and the
// money is the balance before the reward or after it, nothing in between.
void expect_clean_restart(const fs::path& dir, bool& paid) {
    pitlane::ScopedLogCapture capture;
    auto store = PrefsStore::open(dir);
    for (const auto& line : pitlane::Log::get().captured()) {
        EXPECT_NE(line.level, pitlane::LogLevel::Error) << line.text;
    }
    EXPECT_FALSE(store->path().empty());
    const int money = store->get_int("totalMoneyKey");
    EXPECT_TRUE(money == kStartMoney || money == kStartMoney + kFirstPlaceLevel1) << money;
    paid = money == kStartMoney + kFirstPlaceLevel1;
    EXPECT_EQ(store->get_string("PlayerNickname"), "Deniz");
    EXPECT_EQ(store->get_int("maksLevel"), 12);
    // The prize and the unlock of level 2 are one commit.
    EXPECT_EQ(store->get_int("LevelNum"), paid ? 2 : 1);
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(store->get_int("CarColor" + std::to_string(c)), c % 7);
        EXPECT_EQ(store->get_float("Car" + std::to_string(c) + "_FrontCamber"),
                  0.25f * static_cast<float>(c));
    }
}

int count_in(const fs::path& file) {
    const std::string text = read_file(file);
    return text.empty() ? -1 : std::stoi(text);
}

// Every call that changes the save's files during a whole race (open, reward, best time,
// unlock, the checkpoint at exit) is a kill point; each is run for real and the game restarted.
TEST_F(SavesCli, AKillAtEveryWriteOfARaceLeavesASaveThatOpens) {
    const fs::path model = root_ / "model";
    seed_save(model);
    const Result whole = run(race_args(model), shim_env("", root_ / "count"));
    ASSERT_EQ(whole.code, 0) << whole.out;
    const int writes = count_in(root_ / "count");
    ASSERT_GT(writes, 3);
    bool paid = false;
    expect_clean_restart(model, paid);
    ASSERT_TRUE(paid) << "the autopilot no longer wins level 1";

    // A fresh folder too: the kills then land in setting the file up.
    const fs::path fresh_model = root_ / "fresh-model";
    ASSERT_EQ(run(race_args(fresh_model), shim_env("", root_ / "fresh-count")).code, 0);
    const int fresh_writes = count_in(root_ / "fresh-count");
    ASSERT_GT(fresh_writes, 3);

    // All kill points at once, a few per core.
    const unsigned parallel = std::max(2u, std::thread::hardware_concurrency());
    struct Point {
        bool fresh;
        int at;
    };
    std::vector<Point> points;
    for (int n = 1; n <= writes; ++n) points.push_back({false, n});
    for (int n = 1; n <= fresh_writes; ++n) points.push_back({true, n});
    for (size_t begin = 0; begin < points.size(); begin += parallel) {
        const size_t end = std::min(points.size(), begin + parallel);
        std::vector<std::unique_ptr<Game>> games;
        std::vector<fs::path> dirs;
        for (size_t i = begin; i < end; ++i) {
            const fs::path dir = root_ / ("kill-" + std::to_string(i));
            if (!points[i].fresh) seed_save(dir);
            dirs.push_back(dir);
            games.push_back(std::make_unique<Game>(
                race_args(dir), root_ / ("kill-" + std::to_string(i) + ".out"),
                shim_env(std::to_string(points[i].at),
                         root_ / ("kill-count-" + std::to_string(i)))));
        }
        for (size_t i = begin; i < end; ++i) {
            SCOPED_TRACE((points[i].fresh ? "fresh folder, kill at write " : "kill at write ") +
                         std::to_string(points[i].at));
            EXPECT_EQ(games[i - begin]->wait(), 128 + SIGKILL) << games[i - begin]->output();
            const fs::path& dir = dirs[i - begin];
            if (points[i].fresh) {
                // Killed before the file was whole: the restart still opens, with no error line.
                pitlane::ScopedLogCapture capture;
                auto store = PrefsStore::open(dir);
                EXPECT_FALSE(store->path().empty());
                for (const auto& line : pitlane::Log::get().captured())
                    EXPECT_NE(line.level, pitlane::LogLevel::Error) << line.text;
                continue;
            }
            bool restart_paid = false;
            expect_clean_restart(dir, restart_paid);
            // The real restart: the game itself starts on what the kill left, without a word of
            // trouble (its first frame says only what the ad manager always says at start-up),
            // and the money stays what the file says.
            const Result again = run({"--headless", "--frames", "1", "--data-dir", dir.string()});
            EXPECT_EQ(again.code, 0);
            EXPECT_EQ(again.out, "Saves are kept in " + dir.string() +
                                     "\n853\nRequestBanner TOP\nLoading the interstitial ad.\n"
                                     "Loading the rewarded ad.\n"
                                     "Analytics: checking dependencies\nCurrent language: en\n");
        }
    }
}

// ---- purchases ----

// tests/app/scripts/purchases.txt buys these in this order; after a kill or a full disk the save
// holds the first k of them and exactly their price is gone, nothing in between.
struct Purchases {
    int money;
    bool car, engine, rim, tuning;
    bool operator==(const Purchases&) const = default;
};
constexpr Purchases kAfterPurchases[] = {{12000, false, false, false, false},
                                         {6000, true, false, false, false},
                                         {4500, true, true, false, false},
                                         {3600, true, true, true, false},
                                         {1100, true, true, true, true}};
const std::string kPurchaseScript = std::string(PITLANE_TEST_DIR) + "/scripts/purchases.txt";

void seed_garage(const fs::path& dir) {
    pitlane::ScopedLogCapture quiet;
    auto store = PrefsStore::open(dir);
    store->set_int("totalMoneyKey", kAfterPurchases[0].money);
    store->set_int("FirstRunMoney", 3);
    store->set_string("PlayerNickname", "Deniz");
    store->set_int("appMenuNumber", 5);  // past the review prompt
    store->set_int("FirstColor", 3);
}

std::vector<std::string> purchase_args(const fs::path& dir) {
    return {"--headless",    "--scene",    "0bMainMenu", "--script",
            kPurchaseScript, "--data-dir", dir.string()};
}

// How many of the purchases the save in `dir` holds; -1 (with a failure) when its money and its
// items disagree.
int purchases_kept(const fs::path& dir) {
    pitlane::ScopedLogCapture capture;
    auto store = PrefsStore::open(dir);
    for (const auto& line : pitlane::Log::get().captured())
        EXPECT_NE(line.level, pitlane::LogLevel::Error) << line.text;
    const Purchases found{store->get_int("totalMoneyKey"), store->get_int("Pica(Clone)Owned") == 1,
                          store->get_int("Engine1") == 1, store->get_int("1Wheel1") == 3,
                          store->get_float("Pica(Clone)_FrontCamber") == -10.f};
    for (int k = 0; k < 5; ++k) {
        if (found == kAfterPurchases[k]) return k;
    }
    ADD_FAILURE() << "money " << found.money << ", car " << found.car << ", engine " << found.engine
                  << ", rim " << found.rim << ", tuning " << found.tuning;
    return -1;
}

// The script's checks, in order: the script line that follows each purchase.
std::vector<int> purchase_check_lines() {
    std::vector<int> lines;
    std::ifstream in(kPurchaseScript);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.rfind("expect-key", 0) == 0) lines.push_back(n);
    }
    return lines;
}

// Runs `make(i)` for i in [0, count), a few games per core at a time, and `check(i, game)` on
// each once it has ended.
template <typename Make, typename Check>
void in_parallel(int count, Make make, Check check) {
    const int parallel = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    for (int begin = 0; begin < count; begin += parallel) {
        const int end = std::min(count, begin + parallel);
        std::vector<std::unique_ptr<Game>> games;
        for (int i = begin; i < end; ++i) games.push_back(make(i));
        for (int i = begin; i < end; ++i) check(i, *games[static_cast<size_t>(i - begin)]);
    }
}

TEST_F(SavesCli, AKillAtEveryWriteOfAPurchaseKeepsPriceAndItemTogether) {
    const fs::path model = root_ / "model";
    seed_garage(model);
    const Result whole = run(purchase_args(model), shim_env("", root_ / "count"));
    ASSERT_EQ(whole.code, 0) << whole.out;
    ASSERT_EQ(purchases_kept(model), 4);
    const int writes = count_in(root_ / "count");
    ASSERT_GT(writes, 4);

    std::vector<int> kept_counts(5, 0);
    in_parallel(
        writes,
        [&](int i) {
            const fs::path dir = root_ / ("kill-" + std::to_string(i));
            seed_garage(dir);
            return std::make_unique<Game>(
                purchase_args(dir), root_ / ("kill-" + std::to_string(i) + ".out"),
                shim_env(std::to_string(i + 1), root_ / ("kill-count-" + std::to_string(i))));
        },
        [&](int i, Game& game) {
            SCOPED_TRACE("kill at write " + std::to_string(i + 1));
            EXPECT_EQ(game.wait(), 128 + SIGKILL) << game.output();
            const int kept = purchases_kept(root_ / ("kill-" + std::to_string(i)));
            if (kept >= 0) ++kept_counts[static_cast<size_t>(kept)];
        });
    // The kills landed between the purchases too, not only before the first or after the last.
    EXPECT_GT(kept_counts[1] + kept_counts[2] + kept_counts[3], 0);
}

// The disk fills at every write in turn: what the game showed as bought (the script's checks
// read the game's own view) is exactly what the next start has, and the full disk is one line.
TEST_F(SavesCli, AFillingDiskNeverShowsAPurchaseTheNextStartLacks) {
    const fs::path model = root_ / "model";
    seed_garage(model);
    ASSERT_EQ(run(purchase_args(model), shim_env("", root_ / "count")).code, 0);
    const int writes = count_in(root_ / "count");
    ASSERT_GT(writes, 4);
    const std::vector<int> checks = purchase_check_lines();
    ASSERT_EQ(checks.size(), 4u);

    int refused = 0;
    in_parallel(
        writes,
        [&](int i) {
            const fs::path dir = root_ / ("full-" + std::to_string(i));
            seed_garage(dir);
            std::vector<std::string> env =
                shim_env("", root_ / ("full-count-" + std::to_string(i)));
            env.push_back("PITLANE_FULL_AT=" + std::to_string(i + 1));
            return std::make_unique<Game>(purchase_args(dir),
                                          root_ / ("full-" + std::to_string(i) + ".out"), env);
        },
        [&](int i, Game& game) {
            SCOPED_TRACE("disk full from write " + std::to_string(i + 1));
            const int code = game.wait();
            const std::string out = game.output();
            int shown = 4;
            if (code != 0) {
                ASSERT_EQ(code, 1) << out;
                const size_t at = out.find("script line ");
                ASSERT_NE(at, std::string::npos) << out;
                const int line = std::atoi(out.c_str() + at + 12);
                shown = static_cast<int>(
                    std::count_if(checks.begin(), checks.end(), [&](int l) { return l < line; }));
                ASSERT_EQ(checks[static_cast<size_t>(shown)], line) << out;
                ++refused;
            }
            size_t lines = 0;
            for (size_t p = out.find("Could not"); p != std::string::npos;
                 p = out.find("Could not", p + 1))
                ++lines;
            EXPECT_LE(lines, 1u) << out;
            // Full from the start the save opens read-only, and says so instead.
            if (code != 0) {
                EXPECT_TRUE(out.find("progress is no longer kept") != std::string::npos ||
                            out.find("progress made now will not be kept") != std::string::npos)
                    << out;
            }
            EXPECT_EQ(purchases_kept(root_ / ("full-" + std::to_string(i))), shown) << out;
        });
    EXPECT_GT(refused, 0);
}

// Two copies started together on one folder: exactly one plays, and every race it wins is in
// the balance; the other says in one line why it stopped. More rounds:
// PITLANE_TWO_COPY_ROUNDS=100 (scripts/two_copies.sh).
TEST_F(SavesCli, TwoCopiesStartedTogetherNeverLoseAReward) {
    int rounds = 6;
    if (const char* r = std::getenv("PITLANE_TWO_COPY_ROUNDS"); r && *r) rounds = std::atoi(r);
    const unsigned parallel = std::max(1u, std::thread::hardware_concurrency() / 2);
    for (int begin = 0; begin < rounds; begin += static_cast<int>(parallel)) {
        const int end = std::min(rounds, begin + static_cast<int>(parallel));
        std::vector<std::unique_ptr<Game>> games;
        for (int round = begin; round < end; ++round) {
            const fs::path dir = root_ / ("two-" + std::to_string(round));
            if (round % 2) seed_save(dir);  // half on a fresh folder, half on a played one
            for (int copy = 0; copy < 2; ++copy) {
                games.push_back(std::make_unique<Game>(
                    race_args(dir), root_ / ("two-" + std::to_string(round) + "-" +
                                             std::to_string(copy) + ".out")));
            }
        }
        for (int round = begin; round < end; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const fs::path dir = root_ / ("two-" + std::to_string(round));
            int played = 0;
            for (int copy = 0; copy < 2; ++copy) {
                Game& g = *games[static_cast<size_t>((round - begin) * 2 + copy)];
                const int code = g.wait();
                const std::string out = g.output();
                if (code == 0) {
                    ++played;
                    EXPECT_EQ(out.find("not be kept"), std::string::npos) << out;
                    EXPECT_EQ(out.find("will not be saved"), std::string::npos) << out;
                } else {
                    EXPECT_EQ(code, 1);
                    EXPECT_EQ(out, "pitlane: the game is already running with saves in " +
                                       dir.string() + "\n");
                }
            }
            pitlane::ScopedLogCapture quiet;
            const int start = round % 2 ? kStartMoney : 0;
            EXPECT_EQ(PrefsStore::open(dir)->get_int("totalMoneyKey"),
                      start + played * kFirstPlaceLevel1);
        }
    }
}

}  // namespace

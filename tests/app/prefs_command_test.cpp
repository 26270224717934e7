// pitlane prefs: every kind of value goes in through one process and comes out of another,
// byte for byte, also while the game itself runs on the same folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

// Drives the built executable from outside and checks its exit code, standard output and standard
// error, the two streams mostly captured apart. Most commands go through PrefsFolder, which adds
// the subcommand and the data folder and calls run; run starts the child with spawn, drains its
// pipes and reaps it with wait_code. One table of entries feeds the set loop, the get loop and the
// expected dump. Commands share nothing but the files in the test's folder, so a value read back
// has passed between processes through them.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The code stays -1 when a pipe or the child could not be made, or when the child died by a
// signal, so it never matches the 0, 1 or 2 the tests expect.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// argv as given: no shell, so tabs, quotes and newlines reach the game untouched.
pid_t spawn(const std::vector<std::string>& args, int out_fd, int err_fd) {
    std::vector<std::string> argv_s{PITLANE_BIN};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into argv_s, so argv_s must not grow or go away between here and the
    // posix_spawn call.
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out_fd, 1);
    posix_spawn_file_actions_adddup2(&fa, err_fd, 2);
    pid_t pid = -1;
    // posix_spawn returns its error instead of setting errno and leaves pid unspecified on
    // failure, hence the reset to -1.
    if (posix_spawn(&pid, PITLANE_BIN, &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Blocks until the child ends and reaps it, so call it once for each pid. Death by a signal gives
// -1, which keeps a crash apart from a real exit code.
int wait_code(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Outcome run(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t pid = spawn(args, out[1], err[1]);
    // The parent must drop its write ends, or the reads below would never see the end of the
    // stream and the loop would hang.
    close(out[1]);
    close(err[1]);
    Outcome r;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    // Both pipes are served together: reading one to its end first could deadlock with a child
    // that is blocked on filling the other.
    for (int open_fds = 2; open_fds > 0;) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP counts too, since a closed pipe with nothing left in it may report only
            // that; the read then returns 0 and the stream is retired.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so a finished stream stays in the array without
                // waking the loop again.
                fds[i].fd = -1;
                --open_fds;
            }
        }
    }
    // Reaped only after the pipes are drained, so the child cannot be stuck writing. The guard
    // matters: waitpid with -1 would wait for any child, such as a game started by the same test.
    if (pid > 0) r.code = wait_code(pid);
    return r;
}

// A data folder for one test, removed at both ends of its life. Build it inside a test body,
// because its name takes the running test's name, and that is null elsewhere.
struct PrefsFolder {
    PrefsFolder() {
        dir = fs::temp_directory_path() /
              ("pitlane-prefs-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers but does not create the folder: a first set has to make it, and tests
        // that place files there create it themselves.
        fs::remove_all(dir);
    }
    ~PrefsFolder() { fs::remove_all(dir); }
    // The folder option goes last, so arguments holding a bare "--" would turn it into plain
    // values; such a command calls run directly with the option in front. Only dir is read here,
    // so several threads may share one PrefsFolder.
    Outcome prefs(std::vector<std::string> args) const {
        args.insert(args.begin(), "prefs");
        args.insert(args.end(), {"--data-dir", dir.string()});
        return run(args);
    }
    fs::path dir;
};

struct Entry {
    std::string key, kind, value;
    std::string shown;  // what get prints and dump lists: escaped, floats in shortest form
};

// Mirrors the command's escaping for just the control characters the table uses; a new one in a
// key needs a branch here. The backslash is doubled so that a real tab, shown as \t, differs from
// a key that holds a backslash and a t. UTF-8 bytes pass unchanged.
std::string escape_line(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '\x1b')
            out += "\\x1b";
        else if (c == '\x01')
            out += "\\x01";
        else
            out += c;
    }
    return out;
}

// Keys must be unique, as a later set would replace an earlier one. The values sit at the edges of
// their types: 16777217 is 2^24 + 1, which a 32-bit float cannot hold, so it comes back as
// 16777216, and 1e-45 rounds to the smallest subnormal.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = {
        {"totalMoneyKey", "int", "2147483647", "2147483647"},
        {"Level_ID", "int", "-2147483648", "-2147483648"},
        {"QK-CG-Volume", "float", "0.1", "0.1"},
        // Each float comes back as the float it is, in its shortest exact form.
        {"CarSeconds_20", "float", "12.500000", "12.5"},
        {"CarMinutes_20", "float", "16777217", "16777216"},
        {"big", "float", "3.4028235e38", "3.4028235e+38"},
        {"tiny", "float", "1e-45", "1e-45"},
        {"minus zero", "float", "-0", "-0"},
        {"PlayerNickname", "string", "Ayşe \"Can\" O'Neil", "Ayşe \"Can\" O'Neil"},
        {"'); DROP TABLE prefs; --", "string", "x' OR '1'='1", "x' OR '1'='1"},
        {"tab\tkey\\", "string", "one\ttwo\nthree\\four", "one\\ttwo\\nthree\\\\four"},
        {"Oyuncuİsmi", "string", "çğıöşü 日本", "çğıöşü 日本"},
        {"GameLanguage", "string", "", ""},
        // A dump read in a terminal must not act on it.
        {"esc\x1b[2J\rkey", "string", "a\rb\x01", "a\\rb\\x01"},
    };
    return list;
}

std::string expected_dump(const std::vector<Entry>& list) {
    std::map<std::string, std::string> by_key;  // sorted by key bytes, as the dump is
    // Sorting uses the raw key, since escaping changes the order: ESC sorts before the letters,
    // while the backslash that replaces it sorts after the capitals. The shown text is already
    // escaped, so only the key is converted, giving for instance CarSeconds_20, tab, float, tab,
    // 12.5.
    for (const Entry& e : list) by_key[e.key] = escape_line(e.key) + "\t" + e.kind + "\t" + e.shown;
    std::string out;
    for (const auto& [key, line] : by_key) out += line + "\n";
    return out;
}

TEST(PrefsCommand, EveryKindRoundTripsAcrossProcesses) {
    const PrefsFolder f;
    // All sets run before the first get, so the reads also prove that later writes left earlier
    // keys alone.
    for (const Entry& e : entries()) {
        const Outcome set = f.prefs({"set", e.key, e.kind, e.value});
        EXPECT_EQ(set.code, 0) << e.key << ": " << set.err;
        EXPECT_EQ(set.out, "");
    }
    for (const Entry& e : entries()) {
        const Outcome get = f.prefs({"get", e.key});
        EXPECT_EQ(get.code, 0) << e.key << ": " << get.err;
        EXPECT_EQ(get.out, e.shown + "\n") << e.key;
    }
    const Outcome dump = f.prefs({"dump"});
    ASSERT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(dump.out, expected_dump(entries()));
    EXPECT_EQ(dump.err, "");

    // A key set again takes the new kind; a deleted one is gone for the next process.
    EXPECT_EQ(f.prefs({"set", "totalMoneyKey", "string", "lots"}).code, 0);
    EXPECT_EQ(f.prefs({"get", "totalMoneyKey"}).out, "lots\n");
    EXPECT_EQ(f.prefs({"delete", "tab\tkey\\"}).code, 0);
    const Outcome gone = f.prefs({"get", "tab\tkey\\"});
    EXPECT_EQ(gone.code, 2);
    EXPECT_EQ(gone.out, "");
    // The message carries the key in its escaped form, with \t for the tab and two backslashes for
    // one.
    EXPECT_EQ(gone.err, "pitlane prefs: no saved key \"tab\\tkey\\\\\"\n");
    EXPECT_EQ(f.prefs({"dump"}).out.find("tab\\tkey"), std::string::npos);
}

// A save the player may read but not write (here: one made by another user) reads as the game
// reads it.
TEST(PrefsCommand, ReadCommandsReadASaveThatCannotBeWritten) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the command as another user";
    const PrefsFolder f;
    ASSERT_EQ(f.prefs({"set", "totalMoneyKey", "int", "25000"}).code, 0);
    // Mode 0755: the other user can list and enter the folder but create nothing in it, so reading
    // must work without new side files.
    fs::permissions(f.dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(f.dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    for (const auto& args : {std::vector<std::string>{"get", "totalMoneyKey"}, {"dump"}}) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(out[1], 1);
            dup2(out[1], 2);
            // The group goes first, because after setuid the process no longer has the right to
            // change it. The codes 99 and 98 tell a failed setup from the command's own result.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
            std::vector<std::string> argv_s{PITLANE_BIN, "prefs"};
            argv_s.insert(argv_s.end(), args.begin(), args.end());
            argv_s.insert(argv_s.end(), {"--data-dir", f.dir.string()});
            std::vector<char*> argv;
            for (auto& a : argv_s) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(PITLANE_BIN, argv.data());
            // Reached only if execv fails; _exit keeps the forked copy from running on through the
            // test program.
            _exit(98);
        }
        close(out[1]);
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
            text.append(buf, static_cast<size_t>(n));
        close(out[0]);
        EXPECT_EQ(wait_code(child), 0) << text;
        EXPECT_NE(text.find("25000"), std::string::npos) << text;
    }
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(f.dir))
        after.push_back(entry.path().filename());
    std::sort(after.begin(), after.end());
    // Only the names are compared: the reads neither added nor removed a file.
    EXPECT_EQ(after, names);
}

// dump and get only look: a save they cannot read stays where it is, as it is.
TEST(PrefsCommand, ReadCommandsNeverChangeAFile) {
    const PrefsFolder f;
    fs::create_directories(f.dir);
    { std::ofstream(f.dir / "prefs.sqlite3") << "totalMoneyKey=10000\n"; }
    for (const auto& args : {std::vector<std::string>{"dump"}, {"get", "totalMoneyKey"}}) {
        const Outcome r = f.prefs(args);
        // An unreadable save gives 1, whereas a missing key or a bad argument gives 2.
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(f.dir))
        names.push_back(entry.path().filename());
    // No side file and no renamed copy of the unreadable save has appeared.
    EXPECT_EQ(names, std::vector<std::string>{"prefs.sqlite3"});
    // No save yet: nothing to show, and nothing made.
    fs::remove_all(f.dir);
    fs::create_directories(f.dir);
    const Outcome empty = f.prefs({"dump"});
    EXPECT_EQ(empty.code, 0) << empty.err;
    EXPECT_EQ(empty.out, "");
    EXPECT_TRUE(fs::is_empty(f.dir));
}

TEST(PrefsCommand, MalformedValuesAndMissingKeysChangeNothing) {
    const PrefsFolder f;
    ASSERT_EQ(f.prefs({"set", "totalMoneyKey", "int", "500"}).code, 0);
    struct Case {
        std::vector<std::string> args;
        const char* says;  // a word of the one line on standard error
    };
    // Among the cases, 2147483648 is one past the largest int and 1e40 is beyond the float range,
    // so both are refused, not clamped. Each runs against the same stored 500, which the dump
    // afterwards must still show as the only entry.
    for (const Case& c : {
             Case{{"set", "totalMoneyKey", "int", "12x"}, "not a 32-bit integer"},
             Case{{"set", "totalMoneyKey", "int", ""}, "not a 32-bit integer"},
             Case{{"set", "totalMoneyKey", "int", " 5"}, "not a 32-bit integer"},
             Case{{"set", "totalMoneyKey", "int", "2147483648"}, "not a 32-bit integer"},
             Case{{"set", "totalMoneyKey", "int", "1.5"}, "not a 32-bit integer"},
             Case{{"set", "totalMoneyKey", "float", "1,5"}, "not a 32-bit float"},
             Case{{"set", "totalMoneyKey", "float", "1e40"}, "not a 32-bit float"},
             Case{{"set", "totalMoneyKey", "float", "abc"}, "not a 32-bit float"},
             Case{{"set", "totalMoneyKey", "double", "1"}, "int, float or string"},
             Case{{"get", "nothere"}, "no saved key \"nothere\""},
             Case{{"delete", "nothere"}, "no saved key \"nothere\""},
         }) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const Outcome r = f.prefs(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(f.prefs({"dump"}).out, "totalMoneyKey\tint\t500\n");
    // Usage mistakes say how it is used.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"get"},
                                                 {"set", "k", "int"},
                                                 {"dump", "extra"},
                                                 {"frobnicate"}}) {
        const Outcome r = f.prefs(args);
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_NE(r.err.find("usage: pitlane prefs"), std::string::npos) << args[0];
    }
    // A value that looks like an option goes after "--".
    const Outcome dashes =
        run({"prefs", "--data-dir", f.dir.string(), "set", "k", "string", "--", "--headless"});
    EXPECT_EQ(dashes.code, 0) << dashes.err;
    EXPECT_EQ(f.prefs({"get", "k"}).out, "--headless\n");
    // A negative number needs no "--" before it, unlike the value above.
    const Outcome negative = f.prefs({"set", "k", "int", "-7"});
    EXPECT_EQ(negative.code, 0) << negative.err;
    EXPECT_EQ(f.prefs({"get", "k"}).out, "-7\n");
}

TEST(PrefsCommand, WorksWhileTheGameRunsOnTheSameFolder) {
    const PrefsFolder f;
    fs::create_directories(f.dir);
    const int devnull = open("/dev/null", O_WRONLY);
    // Without --frames a headless game runs in real time until it is told to stop.
    const pid_t game = spawn({"--headless", "--data-dir", f.dir.string()}, devnull, devnull);
    close(devnull);
    ASSERT_GT(game, 0);
    // The garage's first frame pays the first-run grant: from then on the game has the file.
    bool up = false;
    // Up to 300 tries with 50 ms between them, so at least 15 seconds before giving up; until the
    // key exists the output is not "3" and the loop goes on.
    for (int i = 0; i < 300 && !up; ++i) {
        up = f.prefs({"get", "FirstRunMoney"}).out == "3\n";
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Not an ASSERT: returning here would leave the game running, as it is stopped only further
    // down.
    EXPECT_TRUE(up);

    // Several commands at once, each writing while the game runs and the others write.
    std::vector<std::thread> writers;
    // Each thread writes only its own element and the vector is never resized, so no lock is
    // needed; the results are read after the joins. A writer stops at its first failure, which
    // keeps its code at 1.
    std::vector<int> codes(4, -1);
    for (int w = 0; w < 4; ++w) {
        // w is captured by value because the loop changes it while the threads run.
        writers.emplace_back([&, w] {
            for (int i = 0; i < 5 && codes[w] != 1; ++i) {
                const std::string key = "writer" + std::to_string(w) + "-" + std::to_string(i);
                const Outcome r = f.prefs({"set", key, "string", "it's \"busy\"\t" + key});
                codes[w] = r.code == 0 ? 0 : 1;
            }
        });
    }
    for (auto& t : writers) t.join();
    for (int w = 0; w < 4; ++w) EXPECT_EQ(codes[w], 0) << "writer " << w;
    const Outcome dump = f.prefs({"dump"});
    EXPECT_EQ(dump.code, 0) << dump.err;
    // Beside the running copy each command says, in one line, what that copy sees.
    EXPECT_EQ(dump.err,
              "pitlane: the game is running on this folder; this is what it has saved "
              "so far\n");
    const Outcome removed = f.prefs({"delete", "writer0-0"});
    EXPECT_EQ(removed.code, 0);
    EXPECT_NE(removed.err.find("will not see this change until its next start"), std::string::npos)
        << removed.err;

    kill(game, SIGTERM);
    // Exit code 0 means the game handled SIGTERM and ended by itself, as death by the signal would
    // give -1. The wait also ensures that it is gone before the next dump.
    EXPECT_EQ(wait_code(game), 0);
    const Outcome after = f.prefs({"dump"});
    EXPECT_EQ(after.err, "");  // the game is gone: nothing to say
    EXPECT_NE(after.out.find("FirstRunMoney\tint\t3\n"), std::string::npos) << after.out;
    EXPECT_NE(after.out.find("writer3-4\tstring\tit's \"busy\"\\twriter3-4\n"), std::string::npos)
        << after.out;
    // The key deleted beside the running game stays deleted after that game's exit, and its
    // neighbour writer0-1 is still there.
    EXPECT_EQ(after.out.find("writer0-0\t"), std::string::npos);
    EXPECT_NE(after.out.find("writer0-1\t"), std::string::npos);
}

}  // namespace

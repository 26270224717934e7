// The saved game against what players and machines do to it: two openers at once, a file that
// can be read but not written, rows typed in by hand, a second running copy, control characters.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/core/data_folder_lock.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/core/printable.h"

namespace pitlane {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<LogLine> error_lines() {
    std::vector<LogLine> out;
    for (const auto& line : Log::get().captured()) {
        if (line.level == LogLevel::Error) out.push_back(line);
    }
    return out;
}

// Runs `body` in a child process and expects it to pass; the child's own failures are printed
// by GoogleTest there.
void in_child(const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

int64_t count_rows(const fs::path& file, const char* where) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    const std::string sql = std::string("SELECT count(*) FROM prefs WHERE ") + where;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
    const int64_t n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

void exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class SavedGameFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pitlane-faults-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Readable by the unprivileged user that the read-only cases run as.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        folder_ = root_ / "save";
        file_ = folder_ / "prefs.sqlite3";
        Log::get().start_capture();
    }
    void TearDown() override {
        Log::get().stop_capture();
        Log::get().clear_capture();
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(root_, ec)) {
            if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, ec);
        }
        fs::remove_all(root_, ec);
    }

    fs::path root_, folder_, file_;
};

// Started together on a fresh folder, both openers set the file up and keep their writes.
TEST_F(SavedGameFaults, TwoOpenersOfANewFolderBothSave) {
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(folder_);
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::fflush(nullptr);
        pid_t children[2];
        for (int c = 0; c < 2; ++c) {
            children[c] = fork();
            ASSERT_GE(children[c], 0);
            if (children[c] == 0) {
                close(go[1]);
                char byte;
                (void)!read(go[0], &byte, 1);  // both start at the same moment
                Log::get().set_console(false);
                Log::get().start_capture();
                auto store = PrefsStore::open(folder_);
                store->set_int("copy" + std::to_string(c), 1);
                const bool clean = !store->path().empty() && error_lines().empty();
                if (!clean) {
                    for (const auto& l : Log::get().captured())
                        std::fprintf(stderr, "%s\n", l.text.c_str());
                }
                _exit(clean ? 0 : 1);
            }
        }
        close(go[0]);
        close(go[1]);  // end of file wakes both
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        auto store = PrefsStore::open(folder_);
        EXPECT_EQ(store->get_int("copy0"), 1);
        EXPECT_EQ(store->get_int("copy1"), 1);
        if (::testing::Test::HasFailure()) break;
    }
}

// Who can read the folder but not write it: an unprivileged user when we are root, ourselves
// with the write bits off otherwise.
void lose_write_rights(const fs::path& folder) {
    if (geteuid() == 0) {
        ASSERT_EQ(setgid(65534), 0);
        ASSERT_EQ(setuid(65534), 0);
        return;
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::permissions(entry.path(), fs::perms::owner_read);
    }
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
}

// A disk with no room left: no file may grow.
void fill_the_disk(const fs::path&) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
}

// The saved game as a clean exit leaves it (log folded in) or as a kill leaves it (the last
// values only in the -wal).
void save_progress(const fs::path& folder, bool killed) {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log::get().set_console(false);
        auto store = PrefsStore::open(folder);
        store->set_int("totalMoneyKey", 5000);
        store->set_int("LevelNum", 4);
        store->set_string("PlayerNickname", "Ece");
        if (killed) kill(getpid(), SIGKILL);
        store->flush();
        store.reset();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write |
                                          fs::perms::group_read | fs::perms::others_read);
    }
}

TEST_F(SavedGameFaults, AReadableSaveThatCannotBeWrittenIsLoadedAndSaysSoOnce) {
    struct Case {
        const char* name;
        bool killed;
        void (*restrict)(const fs::path&);
    };
    for (const Case& c : {Case{"read-only folder", false, lose_write_rights},
                          Case{"read-only folder after a kill", true, lose_write_rights},
                          Case{"full disk", false, fill_the_disk},
                          Case{"full disk after a kill", true, fill_the_disk}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
        save_progress(folder_, c.killed);
        const std::string before = read_file(file_);
        in_child([&] {
            c.restrict(folder_);
            Log::get().set_console(false);
            Log::get().clear_capture();
            auto store = PrefsStore::open(folder_);
            EXPECT_EQ(store->get_int("totalMoneyKey"), 5000);
            EXPECT_EQ(store->get_int("LevelNum"), 4);
            EXPECT_EQ(store->get_string("PlayerNickname"), "Ece");
            store->set_int("totalMoneyKey", 6000);  // kept for this run, in memory
            store->flush();
            EXPECT_EQ(store->get_int("totalMoneyKey"), 6000);
            const auto errors = error_lines();
            if (errors.size() != 1) {
                for (const auto& l : errors) std::fprintf(stderr, "  logged: %s\n", l.text.c_str());
            }
            ASSERT_EQ(errors.size(), 1u);
            const std::string& line = errors[0].text;
            EXPECT_EQ(
                line.rfind("Saved game " + file_.string() + " can be read but not written (", 0),
                0u)
                << line;
            EXPECT_TRUE(line.ends_with("); progress made now will not be kept")) << line;
        });
        EXPECT_EQ(read_file(file_), before);
        auto reopened = PrefsStore::open(folder_);
        EXPECT_EQ(reopened->get_int("totalMoneyKey"), 5000);
    }
}

// A hand-typed INSERT stores its key as text, beside the game's blob row for the same bytes.
TEST_F(SavedGameFaults, KeysTypedInAsTextMergeIntoTheGamesOwn) {
    struct Case {
        const char* name;
        bool text_row_first;  // the order SQLite hands the rows back in
    };
    for (const Case& c : {Case{"text row first", true}, Case{"game's row first", false}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        PrefsStore::open(folder_);  // the table
        const std::string hand =
            "INSERT INTO prefs VALUES ('totalMoneyKey', 0, 999999); "
            "INSERT INTO prefs VALUES ('PlayerNickname', 2, 'Hand');";
        const std::string game =
            "INSERT INTO prefs VALUES (CAST('totalMoneyKey' AS BLOB), 0, 5000);";
        exec(file_, c.text_row_first ? hand + game : game + hand);
        ASSERT_EQ(count_rows(file_, "typeof(key) = 'text'"), 2);

        Log::get().clear_capture();
        {
            auto store = PrefsStore::open(folder_);
            EXPECT_EQ(store->get_int("totalMoneyKey"), 5000);
            EXPECT_EQ(store->get_string("PlayerNickname"), "Hand");
            EXPECT_EQ(Log::get().captured().size(), 1u);
            EXPECT_TRUE(Log::get().contains(
                "Merged 2 key(s) stored as text into the game's own keys in saved game " +
                file_.string() + " (where both were set, the game's value is kept)"));
            EXPECT_TRUE(error_lines().empty());
            store->set_int("totalMoneyKey", 6000);
            store->set_string("PlayerNickname", "Mert");
        }
        EXPECT_EQ(count_rows(file_, "typeof(key) = 'text'"), 0);
        EXPECT_EQ(count_rows(file_, "1"), 2);
        Log::get().clear_capture();
        auto store = PrefsStore::open(folder_);
        EXPECT_EQ(store->get_int("totalMoneyKey"), 6000);
        EXPECT_EQ(store->get_string("PlayerNickname"), "Mert");
        EXPECT_TRUE(Log::get().captured().empty());
    }
}

TEST_F(SavedGameFaults, OneRunningCopyHoldsTheFolder) {
    fs::create_directories(folder_);
    EXPECT_FALSE(DataFolderLock::held_by_running_copy(folder_));
    EXPECT_FALSE(fs::exists(DataFolderLock::lock_file(folder_)));  // a look creates nothing

    // The kernel drops a killed holder's lock; the lock file it leaves blocks nobody.
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    std::fflush(nullptr);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        DataFolderLock lock = DataFolderLock::take(folder_);
        (void)!write(held[1], lock.taken() ? "y" : "n", 1);
        pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(held[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    EXPECT_TRUE(DataFolderLock::held_by_running_copy(folder_));
    EXPECT_EQ(DataFolderLock::take(folder_).outcome(), DataFolderLock::Outcome::HeldByOther);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(held[0]);
    close(held[1]);

    EXPECT_FALSE(DataFolderLock::held_by_running_copy(folder_));
    {
        DataFolderLock mine = DataFolderLock::take(folder_);
        EXPECT_TRUE(mine.taken());
        // A second take in the same process is a second copy too.
        EXPECT_EQ(DataFolderLock::take(folder_).outcome(), DataFolderLock::Outcome::HeldByOther);
        DataFolderLock moved = std::move(mine);
        EXPECT_TRUE(moved.taken());
        EXPECT_FALSE(mine.taken());
    }
    EXPECT_TRUE(DataFolderLock::take(folder_).taken());

    const DataFolderLock nowhere = DataFolderLock::take(root_ / "missing");
    EXPECT_EQ(nowhere.outcome(), DataFolderLock::Outcome::Unavailable);
    EXPECT_FALSE(nowhere.error().empty());
}

TEST(LogLines, ControlCharactersAreWrittenOut) {
    struct Case {
        std::string in, out, dump;  // dump: as prefs dump shows it, when it differs
    };
    for (const Case& c : {
             Case{"plain ascii", "plain ascii"},
             Case{"two\nlines", "two\\nlines"},
             Case{"cr\r tab\t", "cr\\r tab\\t"},
             Case{std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
             Case{"esc\x1b[31m del\x7f", "esc\\x1b[31m del\\x7f"},
             Case{"Ayşe \\ ok", "Ayşe \\ ok", "Ayşe \\\\ ok"},
             Case{"日本 çğıöşü €", "日本 çğıöşü €"},
             // The C1 controls: U+009B is ESC [ to some terminals, as UTF-8 or as a lone byte.
             Case{"csi\xc2\x9b"
                  "2J nel\xc2\x85",
                  "csi\\xc2\\x9b"
                  "2J nel\\xc2\\x85"},
             Case{"raw\x9b"
                  "2J",
                  "raw\\x9b"
                  "2J"},
             Case{"nbsp\xc2\xa0ok", "nbsp\xc2\xa0ok"},
             // Bytes that are not UTF-8: cut, overlong, a surrogate, past U+10FFFF.
             Case{"bad\xff\xfe cut\xe2\x82", "bad\\xff\\xfe cut\\xe2\\x82"},
             Case{"long\xc0\xaf sur\xed\xa0\x80", "long\\xc0\\xaf sur\\xed\\xa0\\x80"},
             Case{"far\xf4\x90\x80\x80", "far\\xf4\\x90\\x80\\x80"},
         }) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(printable(c.in), c.out);
        EXPECT_EQ(printable_for_dump(c.in), c.dump.empty() ? c.out : c.dump);
        ScopedLogCapture capture;
        log_error(c.in);
        ASSERT_EQ(Log::get().captured().size(), 1u);
        EXPECT_EQ(Log::get().captured()[0].text, c.out);
    }
}

TEST_F(SavedGameFaults, AKeyWithANewlineStaysOnOneLogLine) {
    auto store = PrefsStore::open(folder_);
    // The store's failure line is the one that names a key; another writer makes it fail.
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->set_int("bad\nkey", 1);
    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    const auto errors = error_lines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("\"bad\\nkey\""), std::string::npos) << errors[0].text;
    EXPECT_EQ(errors[0].text.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace pitlane

namespace pitlane {
namespace {

// A price and what it bought: one commit. Held up by a second connection's write, the batch
// keeps nothing, neither in the file nor in memory, and says so once.
TEST_F(SavedGameFaults, ABatchIsKeptWholeOrNotAtAll) {
    auto store = PrefsStore::open(folder_);
    store->set_int("totalMoneyKey", 10000);
    Log::get().clear_capture();
    const auto purchase = [&] {
        return store->batch([&] {
            store->set_int("totalMoneyKey", store->get_int("totalMoneyKey") - 6000);
            // Reads inside the batch see its own sets; a batch inside joins it.
            EXPECT_EQ(store->get_int("totalMoneyKey"), 4000);
            EXPECT_TRUE(store->batch([&] { store->set_int("Pica(Clone)Owned", 1); }));
            EXPECT_TRUE(store->has_key("Pica(Clone)Owned"));
        });
    };
    {
        sqlite3* locker = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &locker), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_FALSE(purchase());
        EXPECT_FALSE(purchase());  // still held: no second line
        EXPECT_EQ(store->get_int("totalMoneyKey"), 10000);
        EXPECT_FALSE(store->has_key("Pica(Clone)Owned"));
        const auto errors = error_lines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find("progress is no longer kept"), std::string::npos)
            << errors[0].text;
        sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(locker);
    }
    EXPECT_EQ(count_rows(file_, "CAST(key AS TEXT) = 'Pica(Clone)Owned'"), 0);
    EXPECT_TRUE(purchase());
    EXPECT_EQ(store->get_int("totalMoneyKey"), 4000);
    store.reset();
    auto reopened = PrefsStore::open(folder_);
    EXPECT_EQ(reopened->get_int("totalMoneyKey"), 4000);
    EXPECT_EQ(reopened->get_int("Pica(Clone)Owned"), 1);
    EXPECT_EQ(error_lines().size(), 1u);
}

// Page `page` (from 1) of a database file.
std::string page_of(const std::string& bytes, int page, int size) {
    return bytes.substr(static_cast<size_t>(page - 1) * size, static_cast<size_t>(size));
}

int root_page(const fs::path& file, const std::string& name) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    const std::string sql = "SELECT rootpage FROM sqlite_master WHERE name = '" + name + "'";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK);
    const int page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return page;
}

void write_bytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Saves that open in SQLite but were never the game's to play: a schema format from the future,
// and a table whose index tells another story (the quick check passes it; a write to such a key
// was acknowledged and lost). Never played unsaved: moved aside, with what can still be read.
TEST_F(SavedGameFaults, SavesThatSQLiteOpensButCannotServeAreMovedAsideOrRepaired) {
    {
        auto store = PrefsStore::open(folder_);
        store->set_int("totalMoneyKey", 7000);
        store->set_string("PlayerNickname", "Ece");
        store->set_int("old", 1);
    }
    const std::string good = read_file(file_);

    // The schema format (offset 44) set to 5.
    std::string future = good;
    future[44] = 0, future[45] = 0, future[46] = 0, future[47] = 5;
    write_bytes(file_, future);
    Log::get().clear_capture();
    {
        auto store = PrefsStore::open(folder_);
        EXPECT_EQ(store->path(), file_);
        EXPECT_FALSE(store->has_key("totalMoneyKey"));
        const auto errors = error_lines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find("unknown schema format 5"), std::string::npos)
            << errors[0].text;
        EXPECT_NE(errors[0].text.find("moved it to"), std::string::npos) << errors[0].text;
        store->set_int("totalMoneyKey", 100);
    }
    Log::get().clear_capture();
    EXPECT_EQ(PrefsStore::open(folder_)->get_int("totalMoneyKey"), 100);
    EXPECT_TRUE(error_lines().empty());

    // The index of the good file as it was, over a table that has moved on: "old" is gone and
    // "new" came in.
    write_bytes(file_, good);
    const int index_page = root_page(file_, "sqlite_autoindex_prefs_1");
    ASSERT_GT(index_page, 1);
    const std::string stale_index = page_of(good, index_page, 4096);
    {
        auto store = PrefsStore::open(folder_);
        ASSERT_TRUE(store->erase("old"));
        store->set_int("new", 2);
        store->flush();
    }
    std::string damaged = read_file(file_);
    damaged.replace(static_cast<size_t>(index_page - 1) * 4096, 4096, stale_index);
    write_bytes(file_, damaged);
    for (const char* companion : {"-wal", "-shm"}) fs::remove(file_.string() + companion);
    Log::get().clear_capture();
    {
        auto store = PrefsStore::open(folder_);
        const auto errors = error_lines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find("kept the 3 value(s)"), std::string::npos) << errors[0].text;
        EXPECT_EQ(store->get_int("totalMoneyKey"), 7000);
        EXPECT_EQ(store->get_string("PlayerNickname"), "Ece");
        EXPECT_EQ(store->get_int("new"), 2);
        store->set_int("new", 25000);
    }
    Log::get().clear_capture();
    auto reopened = PrefsStore::open(folder_);
    EXPECT_EQ(reopened->get_int("new"), 25000);
    EXPECT_EQ(reopened->get_int("totalMoneyKey"), 7000);
    EXPECT_TRUE(error_lines().empty());
}

// A pipe where the save or the lock should be never hangs a start, and the lock is never
// skipped quietly: a folder or a dangling link in its place stops the start.
TEST_F(SavedGameFaults, NoFileWhereTheSaveOrTheLockShouldBe) {
    fs::create_directories(folder_);
    ASSERT_EQ(mkfifo(file_.c_str(), 0644), 0);
    auto store = PrefsStore::open(folder_);
    EXPECT_TRUE(store->path().empty());
    ASSERT_EQ(error_lines().size(), 1u);
    EXPECT_NE(error_lines()[0].text.find("is not a regular file"), std::string::npos);
    std::string why;
    EXPECT_EQ(PrefsStore::read_only(folder_, why), nullptr);
    EXPECT_NE(why.find("is not a file"), std::string::npos) << why;

    const fs::path lock = DataFolderLock::lock_file(folder_);
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    for (const Case& c :
         {Case{"a folder", [&] { fs::create_directory(lock); }},
          Case{"a dangling link", [&] { fs::create_symlink(root_ / "gone", lock); }},
          Case{"a pipe", [&] { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); }}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(lock);
        c.make();
        const DataFolderLock taken = DataFolderLock::take(folder_);
        EXPECT_EQ(taken.outcome(), DataFolderLock::Outcome::Refused);
        EXPECT_FALSE(taken.error().empty());
        EXPECT_FALSE(DataFolderLock::held_by_running_copy(folder_));
    }
}

}  // namespace
}  // namespace pitlane

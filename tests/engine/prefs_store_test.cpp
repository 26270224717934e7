/*
 * Checks a key-value store of ints, floats and strings that is kept either in memory or in a
 * SQLite file. One fixture gives each test its own temporary root and captures the log, so a test
 * can judge both the values read back and the error lines reported. The shared tests run once per
 * kind of store through a factory, while the file tests close and reopen the store, copy its files
 * or damage them through a second raw SQLite connection. The last group covers failures: broken
 * files moved aside, bad rows skipped, fallback to memory, and writes retried after a lock is
 * released.
 */
#include "platform/engine/core/prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/core/log.h"

namespace pitlane {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for the comparisons of broken files. A file that cannot be
// opened gives an empty string, not an error.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. The parent folder must exist already, because an output stream does
// not create folders and a failed open is not reported here.
void write_file(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A second connection on the same file, the way another tool (or the test) would see it.
class RawDb {
  public:
    explicit RawDb(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // With no wait time a locked database answers busy at once, so a lock conflict shows up as
        // a failed expectation in exec and not as a delay.
        sqlite3_busy_timeout(db_, 0);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    void exec(const char* sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
        // SQLite allocates the message and the caller has to release it. On success the pointer is
        // still null, which sqlite3_free accepts.
        sqlite3_free(error);
    }

  private:
    sqlite3* db_ = nullptr;
};

// "prefs.sqlite3.broken-YYYYMMDD-HHMMSS"
bool is_aside_name(const std::string& name) {
    const std::string prefix = "prefs.sqlite3.broken-";
    // The 15 characters after the prefix are 8 date digits, a dash and 6 time digits. Checking the
    // exact size first keeps the indexing below in range and also rejects names with a tail such
    // as "-wal".
    if (name.size() != prefix.size() + 15 || name.rfind(prefix, 0) != 0) return false;
    for (size_t i = 0; i < 15; ++i) {
        const char c = name[prefix.size() + i];
        // Position 8 must be the dash and the other positions must be digits: in "20240131-235959"
        // the dash follows the eight date digits. Only the form is checked, so month 99 would
        // pass.
        if (i == 8 ? c != '-' : (c < '0' || c > '9')) return false;
    }
    return true;
}

// Returns copies of the lines captured since the last clear, keeping Error level only. Tests
// compare its size with an exact count, so a test that loops over cases has to clear the capture
// for each one.
std::vector<LogLine> error_lines() {
    std::vector<LogLine> out;
    for (const auto& line : Log::get().captured()) {
        if (line.level == LogLevel::Error) out.push_back(line);
    }
    return out;
}

class PrefsStoreFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pitlane-prefs-XXXXXX").string();
        // mkdtemp creates the folder and writes the chosen name over the X characters in place, so
        // the string must be writable and is read as the path only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The save folder is named but not created. Some tests rely on open creating it, and
        // others first put a file or a read-only folder in its place.
        folder_ = root_ / "save";
        file_ = folder_ / "prefs.sqlite3";
        Log::get().start_capture();
    }
    void TearDown() override {
        Log::get().stop_capture();
        Log::get().clear_capture();
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(root_, ec)) {
            // A test may have taken away write permission on a folder, and remove_all could not
            // delete entries inside it. Owner rights are put back before the tree is removed, and
            // the error code keeps a failure here from throwing.
            if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, ec);
        }
        fs::remove_all(root_, ec);
    }

    // Files named like a moved-aside database (not their -wal / -shm companions).
    std::vector<fs::path> broken_copies() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefs.sqlite3.broken-", 0) == 0 && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                out.push_back(entry.path());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root_;
    fs::path folder_;
    fs::path file_;
};

// --- behaviour shared by the file store and the in-memory store ---

using Factory = std::function<std::unique_ptr<PrefsStore>(const fs::path&)>;

struct Backing {
    const char* name;
    Factory make;
};

// GoogleTest finds this overload when it prints a parameter. Without it a failing test would show
// the raw bytes of the struct.
void PrintTo(const Backing& backing, std::ostream* os) {
    *os << backing.name;
}

// The fixture already derives from Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class PrefsStoreSemantics : public PrefsStoreFiles, public ::testing::WithParamInterface<Backing> {
  protected:
    // Builds the store for the current parameter. The in-memory factory ignores the folder, so
    // only the file store touches the disk.
    std::unique_ptr<PrefsStore> make() { return GetParam().make(folder_); }
};

TEST_P(PrefsStoreSemantics, MissingKeysGiveTheCallersDefault) {
    auto store = make();
    EXPECT_EQ(store->get_int("totalMoneyKey"), 0);
    EXPECT_EQ(store->get_int("QK-GC-Sound", 1), 1);
    EXPECT_EQ(store->get_float("CarMinutes_20"), 0.f);
    EXPECT_EQ(store->get_float("QK-CG-Volume", 1.f), 1.f);
    EXPECT_EQ(store->get_string("PlayerNickname"), "");
    EXPECT_EQ(store->get_string("GameLanguage", "en"), "en");
    EXPECT_FALSE(store->has_key("totalMoneyKey"));
    EXPECT_TRUE(error_lines().empty());
}

// Each case writes the key "k" and then reads it as all three kinds. The defaults -1, -1.5 and
// "def" are never stored by a case, so a result shows whether the value or the default came back.
// After int 7 and then float 2.5, the int read must give -1, not the old 7.
TEST_P(PrefsStoreSemantics, ReadingAnotherKindGivesTheDefault) {
    struct Case {
        const char* set_as;
        std::function<void(PrefsStore&)> set;
        int32_t as_int;
        float as_float;
        std::string as_string;
    };
    const std::vector<Case> cases = {
        {"int", [](PrefsStore& s) { s.set_int("k", 7); }, 7, -1.5f, "def"},
        {"float", [](PrefsStore& s) { s.set_float("k", 2.5f); }, -1, 2.5f, "def"},
        {"string", [](PrefsStore& s) { s.set_string("k", "7"); }, -1, -1.5f, "7"},
        // The last kind set wins, whatever was there before.
        {"int then float",
         [](PrefsStore& s) {
             s.set_int("k", 7);
             s.set_float("k", 2.5f);
         },
         -1, 2.5f, "def"},
        {"string then int",
         [](PrefsStore& s) {
             s.set_string("k", "x");
             s.set_int("k", 3);
         },
         3, -1.5f, "def"},
        {"float then string",
         [](PrefsStore& s) {
             s.set_float("k", 1.f);
             s.set_string("k", "");
         },
         -1, -1.5f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set_as);
        // The file store would otherwise find "k" from the previous case. The earlier store is
        // already destroyed, as it lives only for one pass of the loop.
        fs::remove_all(folder_);
        auto store = make();
        c.set(*store);
        EXPECT_TRUE(store->has_key("k"));
        EXPECT_EQ(store->get_int("k", -1), c.as_int);
        EXPECT_EQ(store->get_float("k", -1.5f), c.as_float);
        EXPECT_EQ(store->get_string("k", "def"), c.as_string);
        // Keys are case-sensitive: setting "k" must not make "K" exist.
        EXPECT_FALSE(store->has_key("K"));
    }
}

// A hand-edited save ("LevelNum" as a string, the balance as a float) must not go unnoticed:
// the first read as the wrong kind says which key, once, and every read gives the default.
TEST_P(PrefsStoreSemantics, AWronglyTypedKeyIsNamedOnceInTheLog) {
    auto store = make();
    store->set_string("LevelNum", "3");
    store->set_float("totalMoneyKey", 12345.f);
    // Drops whatever opening and setting logged, so the counts below cover the reads alone.
    Log::get().clear_capture();
    auto lines_naming = [](std::string_view key) {
        int n = 0;
        for (const LogLine& l : Log::get().captured()) {
            // The added space ends the key, so a line about a longer key that merely starts with
            // the same letters is not counted.
            n += l.text.find(std::string(key) + " ") != std::string::npos ? 1 : 0;
        }
        return n;
    };
    // Three passes over two keys make six wrong reads, yet one line per key is expected: the
    // notice is given once for a key, not once for a read.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store->get_int("LevelNum", 1), 1);
        EXPECT_EQ(store->get_int("totalMoneyKey"), 0);
    }
    EXPECT_EQ(lines_naming("LevelNum"), 1);
    EXPECT_EQ(lines_naming("totalMoneyKey"), 1);
    EXPECT_TRUE(
        Log::get().contains("Saved key LevelNum holds string, not int; reading its default"));
    EXPECT_FALSE(store->has_int("LevelNum"));
    EXPECT_FALSE(store->has_int("Missing"));
    // The wrong-kind notice must be logged below Error level, because tests treat error lines as
    // failures of the store itself.
    EXPECT_TRUE(error_lines().empty());
    // Right kinds and missing keys say nothing.
    Log::get().clear_capture();
    EXPECT_EQ(store->get_string("LevelNum"), "3");
    EXPECT_EQ(store->get_int("Missing", 4), 4);
    store->set_int("LevelNum", 2);
    EXPECT_TRUE(store->has_int("LevelNum"));
    EXPECT_EQ(store->get_int("LevelNum"), 2);
    // Looks at lines of every level, so a correct read, a missing key or a set that changes the
    // kind must not log even a minor note.
    EXPECT_TRUE(Log::get().captured().empty());
}

// "10Neon2" and "1Neon02" are made of the same characters in another order, and "CarMinutes_2" is
// a prefix of "CarMinutes_20". Keys must therefore match whole and exactly.
TEST_P(PrefsStoreSemantics, ComposedKeysAreDistinct) {
    auto store = make();
    store->set_int("10Neon2", 3);
    store->set_int("1Neon02", 5);
    store->set_float("CarMinutes_20", 1.f);
    store->set_float("CarSeconds_20", 42.25f);
    store->set_float("CarMinutes_2", 9.f);
    EXPECT_EQ(store->get_int("10Neon2"), 3);
    EXPECT_EQ(store->get_int("1Neon02"), 5);
    EXPECT_FALSE(store->has_key("10Neon"));
    EXPECT_EQ(store->get_float("CarMinutes_20"), 1.f);
    EXPECT_EQ(store->get_float("CarSeconds_20"), 42.25f);
    EXPECT_EQ(store->get_float("CarMinutes_2"), 9.f);
}

// The last argument turns the backing's name into the test name suffix, so these names must be
// unique and use only characters GoogleTest allows in test names.
INSTANTIATE_TEST_SUITE_P(
    Backings, PrefsStoreSemantics,
    ::testing::Values(Backing{"InMemory", [](const fs::path&) { return PrefsStore::in_memory(); }},
                      Backing{"File", [](const fs::path& f) { return PrefsStore::open(f); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the file ---

TEST_F(PrefsStoreFiles, OpenCreatesTheFolderAndFile) {
    auto store = PrefsStore::open(folder_);
    EXPECT_EQ(store->path(), file_);
    EXPECT_TRUE(fs::is_regular_file(file_));
    EXPECT_TRUE(PrefsStore::in_memory()->path().empty());
    EXPECT_TRUE(error_lines().empty());
}

TEST_F(PrefsStoreFiles, EveryKindRoundTripsExactlyAcrossReopen) {
    const std::vector<int32_t> ints = {
        0, 1, -1, 10000, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    const std::vector<float> floats = {0.1f,
                                       -0.f,
                                       59.999996f,
                                       1.f / 3.f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    // The lengths matter: 12 covers "nul", the zero byte, "inside" and two bytes that are not
    // valid UTF-8. Without an explicit length the string would end at the zero byte. The quotes
    // and the SQL fragment must come back as plain data.
    const std::vector<std::string> strings = {
        "",
        "Player",
        "it's a \"quoted\" name",
        "'); DROP TABLE prefs; --",
        "Türkçe ğüşıöç İ — 赛车 🏎",
        std::string("nul\0inside\xff\xfe", 12),
        std::string(100000, 'x'),
    };
    const std::vector<std::string> odd_keys = {"", "a'b\"c", "ключ", std::string("k\0z", 3)};
    {
        auto store = PrefsStore::open(folder_);
        for (size_t i = 0; i < ints.size(); ++i) store->set_int("i" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i)
            store->set_float("f" + std::to_string(i), floats[i]);
        // Kept out of the list because a NaN needs its own check with isnan. The read below uses
        // the default 0, so a lost NaN would show.
        store->set_float("nan", std::numeric_limits<float>::quiet_NaN());
        for (size_t i = 0; i < strings.size(); ++i)
            store->set_string("s" + std::to_string(i), strings[i]);
        for (size_t i = 0; i < odd_keys.size(); ++i)
            store->set_int(odd_keys[i], static_cast<int32_t>(i) + 100);
    }
    auto store = PrefsStore::open(folder_);
    for (size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(store->get_int("i" + std::to_string(i), 12345), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) {
        const float got = store->get_float("f" + std::to_string(i), 12345.f);
        // Comparing bits is stricter than comparing values: -0 equals 0 as a float but has a
        // different sign bit, and a denormal rounded to another value would show as well.
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(floats[i]))
            << floats[i] << " came back as " << got;
    }
    EXPECT_TRUE(std::isnan(store->get_float("nan")));
    for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(store->get_string("s" + std::to_string(i), "missing"), strings[i]) << i;
    for (size_t i = 0; i < odd_keys.size(); ++i)
        EXPECT_EQ(store->get_int(odd_keys[i]), static_cast<int32_t>(i) + 100) << i;
    EXPECT_FALSE(store->has_key("k"));  // the key with a NUL is not cut short
    EXPECT_TRUE(error_lines().empty());
}

// The kind is saved along with the value. A leftover row of the old kind would make "a" read as 4
// or "b" as "x" after reopening.
TEST_F(PrefsStoreFiles, KindChangesPersist) {
    {
        auto store = PrefsStore::open(folder_);
        store->set_int("a", 4);
        store->set_float("a", 0.5f);
        store->set_string("b", "x");
        store->set_int("b", 9);
    }
    auto store = PrefsStore::open(folder_);
    EXPECT_EQ(store->get_int("a", -1), -1);
    EXPECT_EQ(store->get_float("a"), 0.5f);
    EXPECT_EQ(store->get_string("b", "def"), "def");
    EXPECT_EQ(store->get_int("b"), 9);
}

TEST_F(PrefsStoreFiles, ASetSurvivesAKillWithoutFlush) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child opens its own store after the fork, since a SQLite connection must not be carried
    // across one. SIGKILL runs no destructors and cannot be caught, so only what each set already
    // handed over can survive.
    if (child == 0) {
        auto store = PrefsStore::open(folder_);
        store->set_int("totalMoneyKey", 10000);
        store->set_float("QK-CG-Volume", 0.3f);
        store->set_string("PlayerNickname", "Ayşe");
        store->set_int("totalMoneyKey", 9500);
        kill(getpid(), SIGKILL);
        // Reached only if the kill fails. It keeps the child from returning into the test runner,
        // and the parent's signal check then fails.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto store = PrefsStore::open(folder_);
    // The key was set to 10000 and then to 9500, so this also proves that the last write before
    // the kill is the one kept.
    EXPECT_EQ(store->get_int("totalMoneyKey"), 9500);
    EXPECT_EQ(store->get_float("QK-CG-Volume"), 0.3f);
    EXPECT_EQ(store->get_string("PlayerNickname"), "Ayşe");
    EXPECT_TRUE(error_lines().empty());
}

TEST_F(PrefsStoreFiles, WritesAreOnDiskWhileTheStoreIsStillOpen) {
    auto first = PrefsStore::open(folder_);
    first->set_int("Level_ID", 4);
    first->set_string("GameLanguage", "tr");

    // What a kill would leave: the file and its log, copied mid-run.
    const fs::path copy = root_ / "copy";
    fs::create_directories(copy);
    // The -shm file is left out on purpose, as SQLite can rebuild that index from the -wal file.
    // The existence check allows for a store that has no log file at this moment.
    for (const char* name : {"prefs.sqlite3", "prefs.sqlite3-wal"}) {
        if (fs::exists(folder_ / name)) fs::copy_file(folder_ / name, copy / name);
    }
    auto from_copy = PrefsStore::open(copy);
    EXPECT_EQ(from_copy->get_int("Level_ID"), 4);
    EXPECT_EQ(from_copy->get_string("GameLanguage"), "tr");

    // Opening the same folder while the first store is still alive must also work and see its
    // writes.
    auto second = PrefsStore::open(folder_);
    EXPECT_EQ(second->get_int("Level_ID"), 4);
    EXPECT_TRUE(error_lines().empty());
}

TEST_F(PrefsStoreFiles, FlushLeavesTheMainFileComplete) {
    auto store = PrefsStore::open(folder_);
    store->set_int("QK-GC-BestScore", 120);
    store->set_float("CarSeconds_23", 12.75f);
    store->flush();
    const fs::path wal = folder_ / "prefs.sqlite3-wal";
    // An absent log and an empty one both mean that nothing is waiting outside the main file. The
    // copy below then takes the main file alone and must still hold both values.
    EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0);

    const fs::path copy = root_ / "copy";
    fs::create_directories(copy);
    fs::copy_file(file_, copy / "prefs.sqlite3");
    auto from_copy = PrefsStore::open(copy);
    EXPECT_EQ(from_copy->get_int("QK-GC-BestScore"), 120);
    EXPECT_EQ(from_copy->get_float("CarSeconds_23"), 12.75f);
    EXPECT_TRUE(error_lines().empty());
}

// --- failures ---

struct BrokenCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
};

// Builds a valid database and then overwrites everything after the first 4096 bytes. The SQLite
// header at the start stays intact, so the file still looks like a database and the damage lies
// further in. The inner scope closes the connection before the bytes are read.
void make_corrupt(const fs::path& file) {
    {
        RawDb db(file);
        db.exec("CREATE TABLE prefs (key BLOB PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
        db.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO prefs SELECT 'key' || i, 0, i FROM n");
    }
    std::string bytes = read_file(file);
    // Confirms that 3000 rows filled more than two blocks of 4096 bytes, so there is something to
    // damage. A failed ASSERT leaves only this helper, which is why it must return void.
    ASSERT_GT(bytes.size(), 8192u);
    std::fill(bytes.begin() + 4096, bytes.end(), '\xab');
    write_file(file, bytes);
}

TEST_F(PrefsStoreFiles, AnUnreadableFileIsMovedAsideAndTheGameStartsFromDefaults) {
    const std::vector<BrokenCase> cases = {
        {"text", [](const fs::path& f) { write_file(f, "totalMoneyKey=10000\n"); }},
        {"random bytes", [](const fs::path& f) { write_file(f, std::string(5000, '\x5a')); }},
        {"corrupt pages", make_corrupt},
        {"another program's database",
         [](const fs::path& f) {
             RawDb db(f);
             db.exec("CREATE TABLE scores (name TEXT, points INTEGER)");
         }},
        {"prefs table of another shape",
         [](const fs::path& f) {
             RawDb db(f);
             db.exec("CREATE TABLE prefs (name TEXT, number INTEGER)");
         }},
        {"prefs table without a unique key",
         [](const fs::path& f) {
             RawDb db(f);
             db.exec("CREATE TABLE prefs (key BLOB, kind INTEGER, value)");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the copy set aside by the previous case, so exactly one is expected each
        // time.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        c.make(file_);
        const std::string original = read_file(file_);
        Log::get().clear_capture();

        auto store = PrefsStore::open(folder_);

        const auto copies = broken_copies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(is_aside_name(copies[0].filename().string())) << copies[0].filename();
        // The broken file must be kept byte for byte, so that a player's save can still be
        // examined or rescued.
        EXPECT_EQ(read_file(copies[0]), original);
        const auto errors = error_lines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find(file_.string()), std::string::npos) << errors[0].text;
        EXPECT_NE(errors[0].text.find(copies[0].string()), std::string::npos) << errors[0].text;
        EXPECT_EQ(errors[0].text.find('\n'), std::string::npos) << errors[0].text;

        EXPECT_EQ(store->path(), file_);
        EXPECT_FALSE(store->has_key("totalMoneyKey"));
        // The corrupt case had a row "key1". Its absence shows that the new store starts empty and
        // takes over no rows from the broken file.
        EXPECT_FALSE(store->has_key("key1"));
        store->set_int("totalMoneyKey", 10000);
        store.reset();
        EXPECT_EQ(PrefsStore::open(folder_)->get_int("totalMoneyKey"), 10000);
        // Still one line after the reopen: the replacement file must itself be accepted and not
        // moved aside again.
        EXPECT_EQ(error_lines().size(), 1u);
    }
}

// SQLite pairs a database with its log by name, so the companions must leave the old name and take
// the same new stem. A stale log left behind would sit beside the fresh database.
TEST_F(PrefsStoreFiles, TheLogAndIndexFilesGoAsideWithTheBrokenFile) {
    fs::create_directories(folder_);
    write_file(file_, "not a database at all, not even close........");
    write_file(folder_ / "prefs.sqlite3-wal", "wal bytes");
    write_file(folder_ / "prefs.sqlite3-shm", "shm bytes");

    auto store = PrefsStore::open(folder_);

    const auto copies = broken_copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(read_file(copies[0].string() + "-wal"), "wal bytes");
    EXPECT_EQ(read_file(copies[0].string() + "-shm"), "shm bytes");
    EXPECT_EQ(error_lines().size(), 1u);
    store->set_int("x", 1);
    store.reset();
    EXPECT_EQ(PrefsStore::open(folder_)->get_int("x"), 1);
}

// The name has a resolution of one second, and these two breaks can fall within the same second,
// so the store must cope with a name already taken.
TEST_F(PrefsStoreFiles, ASecondBreakNeverOverwritesTheFirstCopy) {
    fs::create_directories(folder_);
    write_file(file_, "first broken file.......................................");
    PrefsStore::open(folder_).reset();
    write_file(file_, "second broken file......................................");
    PrefsStore::open(folder_).reset();

    const auto copies = broken_copies();
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents = {read_file(copies[0]), read_file(copies[1])};
    // Contents are sorted because the order of the names need not match the order of the breaks.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0], "first broken file.......................................");
    EXPECT_EQ(contents[1], "second broken file......................................");
    EXPECT_EQ(error_lines().size(), 2u);
}

TEST_F(PrefsStoreFiles, RowsWeCouldNotHaveWrittenAreSkipped) {
    {
        auto store = PrefsStore::open(folder_);
        store->set_int("good", 5);
    }
    {
        RawDb db(file_);
        db.exec("INSERT INTO prefs VALUES ('unknown kind', 9, 1)");
        db.exec("INSERT INTO prefs VALUES ('int as text', 0, 'five')");
        // 5000000000 is above the int32 limit of 2147483647, and 1e300 in the next row is above
        // the float limit of about 3.4e38. Both must be dropped, not cut down to fit.
        db.exec("INSERT INTO prefs VALUES ('int too wide', 0, 5000000000)");
        db.exec("INSERT INTO prefs VALUES ('float too wide', 1, 1e300)");
    }
    auto store = PrefsStore::open(folder_);
    EXPECT_EQ(store->get_int("good"), 5);
    EXPECT_FALSE(store->has_key("unknown kind"));
    EXPECT_FALSE(store->has_key("int as text"));
    EXPECT_FALSE(store->has_key("int too wide"));
    EXPECT_FALSE(store->has_key("float too wide"));
    // Bad rows alone do not condemn the file: "good" stays readable, nothing is moved aside, and
    // the four rows share one error line.
    EXPECT_TRUE(broken_copies().empty());
    EXPECT_TRUE(
        Log::get().contains("Ignored 4 unreadable value(s) in saved game " + file_.string()));
    EXPECT_EQ(error_lines().size(), 1u);
}

// Both ways the folder can be out of reach; the game must still run, from memory.
void expect_memory_fallback(PrefsStore& store) {
    // An empty path is how a caller can tell that the store is not backed by a file.
    EXPECT_TRUE(store.path().empty());
    store.set_int("totalMoneyKey", 10000);
    store.set_string("PlayerNickname", "Can");
    store.flush();
    EXPECT_EQ(store.get_int("totalMoneyKey"), 10000);
    EXPECT_EQ(store.get_string("PlayerNickname"), "Can");
    // Counted after the sets and the flush, so the single line comes from the failed open and
    // later writes add none.
    EXPECT_EQ(error_lines().size(), 1u);
}

TEST_F(PrefsStoreFiles, AFolderThatCannotBeCreatedFallsBackToMemory) {
    write_file(folder_, "a file where the folder should be");
    auto store = PrefsStore::open(folder_);
    expect_memory_fallback(*store);
    // The obstacle is not the store's to remove, so the file in the folder's place must stay
    // unchanged.
    EXPECT_EQ(read_file(folder_), "a file where the folder should be");
}

TEST_F(PrefsStoreFiles, AReadOnlyFolderFallsBackToMemory) {
    fs::create_directories(folder_);
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    // Some accounts, such as root, can write despite the permission bits, and then the fallback
    // would not happen. The skip leaves the test body, but TearDown still runs.
    if (access(folder_.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights to write anyway";
    auto store = PrefsStore::open(folder_);
    expect_memory_fallback(*store);
    EXPECT_TRUE(fs::is_empty(folder_));
}

// Another connection holding the write lock makes our writes fail until it lets go.
TEST_F(PrefsStoreFiles, AFailedWriteKeepsTheValueAndIsRetried) {
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> after_unlock;
    };
    const std::vector<Case> cases = {
        {"next set", [](PrefsStore& s) { s.set_int("other", 1); }},
        {"flush", [](PrefsStore& s) { s.flush(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        Log::get().clear_capture();
        auto store = PrefsStore::open(folder_);
        store->set_int("totalMoneyKey", 100);
        {
            RawDb locker(file_);
            // Takes the write lock at once without changing anything. That it succeeds also shows
            // that the store holds no open write transaction between sets.
            locker.exec("BEGIN IMMEDIATE");
            store->set_int("totalMoneyKey", 10100);
            store->set_string("PlayerNickname", "Deniz");
            // Reads must give the new value although the write to the file failed, so what the
            // game sees does not depend on the lock.
            EXPECT_EQ(store->get_int("totalMoneyKey"), 10100);
            EXPECT_EQ(store->get_string("PlayerNickname"), "Deniz");
            // Two failed writes in a row are one line: the second adds nothing.
            const auto errors = error_lines();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].text.find("\"totalMoneyKey\""), std::string::npos)
                << errors[0].text;
            EXPECT_NE(errors[0].text.find(file_.string()), std::string::npos) << errors[0].text;
            locker.exec("ROLLBACK");
        }
        // Setting the unrelated key "other" must also write the two pending values, not just its
        // own. The flush case has to do the same without a new set.
        c.after_unlock(*store);
        EXPECT_EQ(error_lines().size(), 1u);
        store.reset();
        auto reopened = PrefsStore::open(folder_);
        // If the failed write had been forgotten, the file would still hold 100 from before the
        // lock.
        EXPECT_EQ(reopened->get_int("totalMoneyKey"), 10100);
        EXPECT_EQ(reopened->get_string("PlayerNickname"), "Deniz");
    }
}

}  // namespace
}  // namespace pitlane

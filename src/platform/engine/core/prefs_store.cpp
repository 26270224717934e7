#include "platform/engine/core/prefs_store.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <system_error>
#include <thread>
#include <type_traits>

#include "platform/engine/core/log.h"

namespace pitlane {

namespace fs = std::filesystem;

namespace {

constexpr char kFileName[] = "prefs.sqlite3";
// Long enough to ride out a checkpoint by a second copy of the game, short enough that a stuck
// lock costs one visible hitch rather than a frozen frame loop.
constexpr int kBusyTimeoutMs = 200;

// Stored in the `kind` column; the numbers are on disk, never renumber them.
enum Kind : int { kKindInt = 0, kKindFloat = 1, kKindString = 2 };

// Two openers of a new file may both find it empty; the second one's create must be a no-op.
constexpr char kCreateSql[] =
    "CREATE TABLE IF NOT EXISTS prefs (key BLOB PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "value)";
// The game binds every key as a blob; a hand-typed INSERT makes a text key, which SQLite keeps as
// a second row beside the game's. Folded into the game's form: the game's own row wins, a text
// row alone becomes a blob row with its value.
constexpr char kDropTextTwinsSql[] =
    "DELETE FROM prefs WHERE typeof(key) = 'text' AND CAST(key AS BLOB) IN "
    "(SELECT key FROM prefs WHERE typeof(key) = 'blob')";
constexpr char kTextKeysToBlobSql[] =
    "UPDATE prefs SET key = CAST(key AS BLOB) WHERE typeof(key) = 'text'";
constexpr char kSelectSql[] = "SELECT key, kind, value FROM prefs";
constexpr char kDeleteSql[] = "DELETE FROM prefs WHERE key = ?1";
constexpr char kUpsertSql[] =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

using Values = std::map<std::string, std::variant<int32_t, float, std::string>, std::less<>>;

// Keys and paths go into log lines, which must stay single lines.
std::string printable_path(const fs::path& path) {
    return printable(path.string());
}

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Only a file SQLite has read and found to be something other than our saved game is moved
// aside; permission, lock and I/O trouble leave the file alone, since it may be perfectly good.
enum class Failure { None, Unreadable, Unusable };

Failure classify(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Failure::Unreadable
                                                                 : Failure::Unusable;
}

struct Opened {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    Values values;
    int skipped = 0;
    int text_keys = 0;  // rows whose key was stored as text rather than the game's blob
    Failure failure = Failure::None;
    std::string reason;

    bool fail(Failure f, std::string why) {
        failure = f;
        reason = std::move(why);
        return false;
    }
    bool fail_sqlite(int rc) {
        busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        const std::string message = sqlite3_errmsg(db);
        // A header SQLite cannot read (a format from the future, a hand edit) is a plain error
        // to SQLite, but the file will never be ours to read.
        if (message.find("unsupported file format") != std::string::npos)
            return fail(Failure::Unreadable, message);
        return fail(classify(rc), message);
    }
    bool busy = false;  // failed on another connection's lock: worth another go

    void close(bool keep_files_as_found) {
        sqlite3_finalize(upsert);
        upsert = nullptr;
        if (!db) return;
        // Closing the last connection folds the WAL into the file; a broken file must be moved
        // aside exactly as we found it.
        if (keep_files_as_found)
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

bool prepare(Opened& o, const char* sql, Stmt& out) {
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(o.db, sql, -1, &s, nullptr);
    out.reset(s);
    return rc == SQLITE_OK || o.fail_sqlite(rc);
}

// Runs a statement to its end, ignoring any rows it returns.
bool run(Opened& o, const char* sql) {
    Stmt s;
    if (!prepare(o, sql, s)) return false;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE || o.fail_sqlite(rc);
}

// The full check, not quick_check: a table whose index disagrees with it passes the quick one,
// and then a write to such a key is acknowledged and lost. A save is a few hundred rows; the full
// check costs a millisecond.
bool integrity_ok(Opened& o) {
    Stmt s;
    if (!prepare(o, "PRAGMA integrity_check(1)", s)) return false;
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return o.fail_sqlite(rc);
    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    if (first && std::string_view(first) == "ok") return true;
    return o.fail(Failure::Unreadable, sqlite3_errstr(SQLITE_CORRUPT));
}

// A file with no schema at all is a new (or empty) database that we may set up.
bool schema_is_empty(Opened& o, bool& empty) {
    Stmt s;
    if (!prepare(o, "SELECT count(*) FROM sqlite_master", s)) return false;
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return o.fail_sqlite(rc);
    empty = sqlite3_column_int64(s.get(), 0) == 0;
    return true;
}

std::string column_bytes(sqlite3_stmt* s, int col) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(s, col));
    const int size = sqlite3_column_bytes(s, col);
    return data ? std::string(data, static_cast<size_t>(size)) : std::string();
}

bool is_bytes(sqlite3_stmt* s, int col) {
    const int type = sqlite3_column_type(s, col);
    return type == SQLITE_BLOB || type == SQLITE_TEXT;
}

using Value = Values::mapped_type;

// The row's value; false when the row does not hold a value we could have written.
bool row_value(sqlite3_stmt* s, Value& out) {
    if (!is_bytes(s, 0) || sqlite3_column_type(s, 1) != SQLITE_INTEGER) return false;
    const int type = sqlite3_column_type(s, 2);
    switch (sqlite3_column_int64(s, 1)) {
        case kKindInt: {
            if (type != SQLITE_INTEGER) return false;
            const int64_t v = sqlite3_column_int64(s, 2);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                return false;
            out = static_cast<int32_t>(v);
            return true;
        }
        case kKindFloat: {
            // SQLite keeps no NaN: binding one stores NULL.
            if (type == SQLITE_NULL) {
                out = std::numeric_limits<float>::quiet_NaN();
                return true;
            }
            if (type != SQLITE_FLOAT) return false;
            const double v = sqlite3_column_double(s, 2);
            if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) return false;
            out = static_cast<float>(v);
            return true;
        }
        case kKindString:
            if (!is_bytes(s, 2)) return false;
            out = column_bytes(s, 2);
            return true;
        default:
            return false;
    }
}

// Whatever order the rows come in, a key's blob row (the game's) wins over its text twin.
bool load_values(Opened& o) {
    Stmt s;
    if (!prepare(o, kSelectSql, s)) return false;
    std::set<std::string, std::less<>> from_blob;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const bool text_key = sqlite3_column_type(s.get(), 0) == SQLITE_TEXT;
        if (text_key) ++o.text_keys;
        Value value;
        if (!row_value(s.get(), value)) {
            ++o.skipped;
            continue;
        }
        std::string key = column_bytes(s.get(), 0);
        if (text_key && from_blob.count(key)) continue;
        if (!text_key) from_blob.insert(key);
        o.values.insert_or_assign(std::move(key), std::move(value));
    }
    return rc == SQLITE_DONE || o.fail_sqlite(rc);
}

// Rewrites text keys in the game's form, in one transaction. Failing leaves the file as it was,
// which costs nothing: the next load prefers the game's rows again.
void merge_text_keys(Opened& o) {
    if (o.text_keys == 0) return;
    Opened probe;  // keeps `o` free of a failure that is not one
    probe.db = o.db;
    if (run(probe, "BEGIN IMMEDIATE") && run(probe, kDropTextTwinsSql) &&
        run(probe, kTextKeysToBlobSql) && run(probe, "COMMIT"))
        return;
    sqlite3_exec(o.db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Someone else's database, or ours with the wrong table: SQLite reads it fine, but we cannot.
bool is_our_schema(Opened& o) {
    for (const char* sql : {kSelectSql, kUpsertSql}) {
        sqlite3_stmt* s = nullptr;
        const int rc = sqlite3_prepare_v2(o.db, sql, -1, &s, nullptr);
        sqlite3_finalize(s);
        if (rc == SQLITE_OK) continue;
        if ((rc & 0xff) != SQLITE_ERROR) return o.fail_sqlite(rc);
        return o.fail(Failure::Unreadable,
                      std::string("not a saved game: ") + sqlite3_errmsg(o.db));
    }
    return true;
}

// SQLite would set up the -shm of a file before finding out that it is no database at all; a
// look at the header first leaves such a file and its companions exactly as they were.
// The header also names the schema format (4 bytes at offset 44, 1 to 4): SQLite refuses any
// other with a plain error, which would otherwise pass for trouble with a good file and leave it
// in place, unplayed, at every start.
bool has_database_header(const fs::path& file, std::string& why) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return true;  // missing (a new save) or unreadable: SQLite will tell
    unsigned char header[100];
    const size_t n = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    if (n == 0) return true;
    if (n < 16 || std::memcmp(header, "SQLite format 3", 16) != 0) {
        why = sqlite3_errstr(SQLITE_NOTADB);
        return false;
    }
    if (n < sizeof header) return true;  // SQLite finds a header cut short itself
    const uint32_t format = uint32_t{header[44]} << 24 | uint32_t{header[45]} << 16 |
                            uint32_t{header[46]} << 8 | uint32_t{header[47]};
    // 0 is an empty database's (no schema yet).
    if (format > 4) {
        why = "unknown schema format " + std::to_string(format);
        return false;
    }
    return true;
}

bool open_steps(Opened& o, const fs::path& file) {
    if (std::string why; !has_database_header(file, why)) return o.fail(Failure::Unreadable, why);
    const int opened =
        sqlite3_open_v2(file.c_str(), &o.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK)
        return o.db ? o.fail_sqlite(opened) : o.fail(classify(opened), sqlite3_errstr(opened));
    sqlite3_busy_timeout(o.db, kBusyTimeoutMs);

    // SQLite quietly opens a file it may not write read-only; every set would then fail.
    if (sqlite3_db_readonly(o.db, "main") == 1)
        return o.fail(Failure::Unusable, sqlite3_errstr(SQLITE_READONLY));

    // Look before changing anything: a file that is not ours must be moved aside untouched.
    bool empty = false;
    if (!integrity_ok(o) || !schema_is_empty(o, empty)) return false;
    if (!empty && !is_our_schema(o)) return false;

    // WAL: a set is one append to the log, and a kill cannot tear it. NORMAL syncs at
    // checkpoints only; the write itself has reached the OS when set returns.
    if (!run(o, "PRAGMA journal_mode=WAL") || !run(o, "PRAGMA synchronous=NORMAL")) return false;
    if (empty && !(run(o, "BEGIN IMMEDIATE") && run(o, kCreateSql) && run(o, "COMMIT")))
        return false;
    if (!load_values(o)) return false;
    merge_text_keys(o);

    const int rc = sqlite3_prepare_v2(o.db, kUpsertSql, -1, &o.upsert, nullptr);
    return rc == SQLITE_OK || o.fail_sqlite(rc);
}

fs::path with_suffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

// SQLite gives up at once, whatever the busy timeout, where waiting could deadlock (two openers
// of a new file both switching it to WAL); the whole open is tried again instead.
Opened open_database(const fs::path& file) {
    constexpr int kAttempts = 20;
    for (int attempt = 1;; ++attempt) {
        Opened o;
        if (open_steps(o, file)) return o;
        o.close(/*keep_files_as_found=*/true);
        if (!o.busy || attempt == kAttempts) return o;
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
    }
}

std::string uri_path(const fs::path& file) {
    std::string out;
    for (const char c : fs::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[static_cast<unsigned char>(c) >> 4];
            out += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

bool read_steps(Opened& o, const std::string& uri) {
    const int opened =
        sqlite3_open_v2(uri.c_str(), &o.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (opened != SQLITE_OK)
        return o.db ? o.fail_sqlite(opened) : o.fail(classify(opened), sqlite3_errstr(opened));
    sqlite3_busy_timeout(o.db, kBusyTimeoutMs);
    bool empty = false;
    if (!integrity_ok(o) || !schema_is_empty(o, empty)) return false;
    return empty || (is_our_schema(o) && load_values(o));
}

bool has_log_content(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(with_suffix(file, "-wal"), ec);
    return !ec && size > 0;
}

// A file we may read but not write (a read-only mount, a full disk, a folder without write
// rights): its values, loaded once. A WAL-mode file normally needs its -shm made or mapped even to
// be read; when that is impossible and there is no log to replay, the main file alone is the
// whole saved game and may be read as immutable.
Opened read_database(const fs::path& file) {
    const std::string uri = "file:" + uri_path(file);
    Opened first;
    if (std::string why; !has_database_header(file, why)) {
        first.fail(Failure::Unreadable, why);
        return first;
    }
    // readonly_shm: a -shm we may not grow or write is read as it is, or the log is read into
    // memory; immutable: the main file alone, only when there is no log to replay.
    for (const char* how : {"?mode=ro", "?mode=ro&readonly_shm=1", "?immutable=1"}) {
        if (std::string_view(how) == "?immutable=1" && has_log_content(file)) break;
        Opened o;
        const bool ok = read_steps(o, uri + how);
        o.close(true);
        if (ok) return o;
        if (first.failure == Failure::None) first = std::move(o);
    }
    return first;
}

std::string timestamp_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// A free name `prefs.sqlite3.broken-<time>[-n]` whose -wal and -shm names are free too, so an
// earlier broken copy is never overwritten.
fs::path aside_name(const fs::path& file) {
    const fs::path base = with_suffix(file, ".broken-" + timestamp_now());
    for (int n = 1;; ++n) {
        const fs::path candidate = n == 1 ? base : with_suffix(base, "-" + std::to_string(n));
        std::error_code ec;
        if (!fs::exists(candidate, ec) && !fs::exists(with_suffix(candidate, "-wal"), ec) &&
            !fs::exists(with_suffix(candidate, "-shm"), ec))
            return candidate;
    }
}

// Moves the file and its companions. A -wal left behind would be replayed into the fresh file,
// so failing to move it counts as failing altogether.
bool move_aside(const fs::path& file, const fs::path& aside, std::string& error) {
    std::error_code ec;
    fs::rename(file, aside, ec);
    for (const char* companion : {"-wal", "-shm"}) {
        if (ec) break;
        const fs::path from = with_suffix(file, companion);
        if (fs::exists(from, ec)) fs::rename(from, with_suffix(aside, companion), ec);
    }
    if (ec) error = ec.message();
    return !ec;
}

// What can still be read of a save moved aside as damaged: its rows by a plain scan of the
// table (an index is what usually breaks), as far as the scan gets. Read from a copy, so that
// the moved file and its -wal and -shm stay exactly as they were found.
Values salvage(const fs::path& aside) {
    std::string pattern = (fs::temp_directory_path() / "pitlane-salvage-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    const fs::path folder = pattern;
    const fs::path copy = folder / kFileName;
    std::error_code ec;
    fs::copy_file(aside, copy, ec);
    if (!ec && fs::exists(with_suffix(aside, "-wal"), ec))
        fs::copy_file(with_suffix(aside, "-wal"), with_suffix(copy, "-wal"), ec);
    Opened o;
    if (!ec) {
        const std::string uri = "file:" + uri_path(copy) + "?mode=ro";
        if (sqlite3_open_v2(uri.c_str(), &o.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
                SQLITE_OK &&
            is_our_schema(o)) {
            load_values(o);
        }
        o.close(/*keep_files_as_found=*/true);
    }
    fs::remove_all(folder, ec);
    return std::move(o.values);
}

void log_skipped(const Opened& o, const fs::path& file) {
    if (o.text_keys > 0) {
        log_info("Merged " + std::to_string(o.text_keys) +
                 " key(s) stored as text into the game's own keys in saved game " +
                 printable_path(file) + " (where both were set, the game's value is kept)");
    }
    if (o.skipped > 0) {
        log_error("Ignored " + std::to_string(o.skipped) + " unreadable value(s) in saved game " +
                  printable_path(file));
    }
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::in_memory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore);
}

std::unique_ptr<PrefsStore> PrefsStore::read_only(const fs::path& folder, std::string& why) {
    auto store = in_memory();
    const fs::path file = folder / kFileName;
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (!fs::exists(st)) return store;
    if (!fs::is_regular_file(st)) {
        why = printable_path(file) + " is not a file";
        return nullptr;
    }
    Opened read = read_database(file);
    if (read.failure != Failure::None) {
        why = "saved game " + printable_path(file) + " cannot be read (" + printable(read.reason) +
              ")";
        return nullptr;
    }
    store->path_ = file;
    store->values_ = std::move(read.values);
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& folder) {
    auto store = in_memory();
    const std::string not_saved = "; progress will not be saved this run";

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        log_error("Cannot create save folder " + printable_path(folder) + " (" + ec.message() +
                  ")" + not_saved);
        return store;
    }

    const fs::path file = folder / kFileName;
    // A pipe in its place would hang the first read; a folder is no save either.
    if (const fs::file_status st = fs::status(file, ec);
        fs::exists(st) && !fs::is_regular_file(st)) {
        log_error("Saved game " + printable_path(file) + " is not a regular file" + not_saved);
        return store;
    }
    Opened opened = open_database(file);
    Values salvaged;
    if (opened.failure == Failure::Unreadable) {
        const fs::path aside = aside_name(file);
        std::string error;
        if (!move_aside(file, aside, error)) {
            log_error("Saved game " + printable_path(file) + " cannot be read (" +
                      printable(opened.reason) + ") nor moved aside to " + printable_path(aside) +
                      " (" + error + ")" + not_saved);
            return store;
        }
        const std::string moved = "Saved game " + printable_path(file) + " cannot be read (" +
                                  printable(opened.reason) + "); moved it to " +
                                  printable_path(aside);
        // Only a file SQLite could read has rows worth looking for.
        if (std::string why; has_database_header(aside, why)) salvaged = salvage(aside);
        opened = open_database(file);
        if (salvaged.empty() || opened.failure != Failure::None) {
            log_error(moved + " and starting from defaults");
            salvaged.clear();
        } else {
            log_error(moved + " and kept the " + std::to_string(salvaged.size()) +
                      " value(s) that could still be read from it");
        }
    }
    if (opened.failure != Failure::None) {
        std::error_code exists_ec;
        Opened read;
        const bool readable =
            fs::exists(file, exists_ec) && (read = read_database(file)).failure == Failure::None;
        if (readable) {
            log_error("Saved game " + printable_path(file) + " can be read but not written (" +
                      printable(opened.reason) + "); progress made now will not be kept");
            log_skipped(read, file);
            store->values_ = std::move(read.values);
            store->read_only_file_ = true;
            return store;
        }
        log_error("Cannot open saved game " + printable_path(file) + " (" +
                  printable(opened.reason) + ")" + not_saved);
        return store;
    }
    log_skipped(opened, file);

    store->path_ = file;
    store->db_ = opened.db;
    store->upsert_ = opened.upsert;
    store->values_ = std::move(opened.values);
    if (!salvaged.empty()) {
        store->batch([&] {
            for (auto& [key, value] : salvaged) store->set(key, std::move(value));
        });
    }
    return store;
}

PrefsStore::~PrefsStore() {
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

namespace {

template <typename T>
constexpr const char* kind_word() {
    if constexpr (std::is_same_v<T, int32_t>) {
        return "int";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else {
        return "string";
    }
}

const char* kind_word(const PrefsStore::Value& v) {
    return std::visit([](const auto& x) { return kind_word<std::decay_t<decltype(x)>>(); }, v);
}

}  // namespace

template <typename T>
const T* PrefsStore::find(std::string_view key) const {
    if (pending_) {
        if (const auto p = pending_->find(key); p != pending_->end())
            return std::get_if<T>(&p->second);
    }
    const auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    const T* v = std::get_if<T>(&it->second);
    // A hand edit or an old build may have stored a key as another kind: it reads as the
    // caller's default, said once per key so that a broken save can be found in the log.
    if (!v && wrong_kind_told_.insert(it->first).second) {
        log_info("Saved key " + it->first + " holds " + kind_word(it->second) + ", not " +
                 kind_word<T>() + "; reading its default");
    }
    return v;
}

int32_t PrefsStore::get_int(std::string_view key, int32_t def) const {
    const auto* v = find<int32_t>(key);
    return v ? *v : def;
}

float PrefsStore::get_float(std::string_view key, float def) const {
    const auto* v = find<float>(key);
    return v ? *v : def;
}

std::string PrefsStore::get_string(std::string_view key, std::string_view def) const {
    const auto* v = find<std::string>(key);
    return v ? *v : std::string(def);
}

bool PrefsStore::has_key(std::string_view key) const {
    return (pending_ && pending_->find(key) != pending_->end()) ||
           values_.find(key) != values_.end();
}

bool PrefsStore::has_int(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<int32_t>(it->second);
}

void PrefsStore::set_int(std::string_view key, int32_t value) {
    set(key, value);
}
void PrefsStore::set_float(std::string_view key, float value) {
    set(key, value);
}
void PrefsStore::set_string(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void PrefsStore::set(std::string_view key, Value value) {
    if (pending_) {
        pending_->insert_or_assign(std::string(key), std::move(value));
        return;
    }
    // A key already there (the usual case) is not copied again.
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        it = values_.emplace(std::string(key), std::move(value)).first;
    }
    if (!db_) return;
    if (const int rc = write(it->first, it->second); rc != SQLITE_DONE) {
        unsaved_.insert(it->first);
        write_failed("\"" + printable(key) + "\"", rc);
        return;
    }
    unsaved_.erase(it->first);
    if (retry_unsaved() == SQLITE_DONE) write_succeeded();
}

// A disk that fills up fails every write from then on: the player hears it once, not once a
// frame, and hears again when saving works once more.
void PrefsStore::write_failed(std::string_view what, int rc) {
    if (failing_) return;
    failing_ = true;
    log_error("Could not save " + std::string(what) + " to " + printable_path(path_) + " (" +
              sqlite3_errstr(rc) + "); progress is no longer kept");
}

void PrefsStore::write_succeeded() {
    if (!failing_) return;
    failing_ = false;
    log_info("Saved game " + printable_path(path_) + " is written again");
}

bool PrefsStore::batch(const std::function<void()>& fn) {
    if (pending_) {
        fn();
        return true;
    }
    std::map<std::string, Value, std::less<>> pending;
    pending_ = &pending;
    try {
        fn();
    } catch (...) {
        pending_ = nullptr;
        throw;
    }
    pending_ = nullptr;
    if (pending.empty()) return true;
    if (!commit(pending)) return false;
    for (auto& [key, value] : pending) {
        unsaved_.erase(key);
        values_.insert_or_assign(key, std::move(value));
    }
    if (db_ && retry_unsaved() == SQLITE_DONE) write_succeeded();
    return true;
}

namespace {

int exec(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? SQLITE_DONE : rc;
}

}  // namespace

// All of `pending` in the file, or none of it.
bool PrefsStore::commit(std::map<std::string, Value, std::less<>>& pending) {
    // A save we could read but not write: what belongs together (a purchase) would be shown
    // and then be missing at the next start. The line saying so was logged at the start.
    if (read_only_file_) return false;
    if (!db_) return true;
    int rc = exec(db_, "BEGIN IMMEDIATE");
    for (auto it = pending.begin(); rc == SQLITE_DONE && it != pending.end(); ++it)
        rc = write(it->first, it->second);
    if (rc == SQLITE_DONE) rc = exec(db_, "COMMIT");
    if (rc == SQLITE_DONE) return true;
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    write_failed(std::to_string(pending.size()) + " value(s) that belong together (\"" +
                     printable(pending.begin()->first) + "\", ...)",
                 rc);
    return false;
}

namespace {

// An empty blob must go in as zero bytes, not as NULL.
int bind_bytes(sqlite3_stmt* s, int index, std::string_view bytes) {
    if (bytes.empty()) return sqlite3_bind_zeroblob(s, index, 0);
    return sqlite3_bind_blob64(s, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

struct BindValue {
    sqlite3_stmt* s;
    int operator()(int32_t v) const {
        const int rc = sqlite3_bind_int(s, 2, kKindInt);
        return rc != SQLITE_OK ? rc : sqlite3_bind_int64(s, 3, v);
    }
    int operator()(float v) const {
        const int rc = sqlite3_bind_int(s, 2, kKindFloat);
        if (rc != SQLITE_OK) return rc;
        return std::isnan(v) ? sqlite3_bind_null(s, 3) : sqlite3_bind_double(s, 3, v);
    }
    int operator()(const std::string& v) const {
        const int rc = sqlite3_bind_int(s, 2, kKindString);
        return rc != SQLITE_OK ? rc : bind_bytes(s, 3, v);
    }
};

}  // namespace

// SQLITE_DONE when the value is in the file.
int PrefsStore::write(const std::string& key, const Value& value) {
    sqlite3_reset(upsert_);
    int rc = bind_bytes(upsert_, 1, key);
    if (rc == SQLITE_OK) rc = std::visit(BindValue{upsert_}, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc;
}

// Quietly: each failure was logged when it happened. Returns the result of the last write.
int PrefsStore::retry_unsaved() {
    while (!unsaved_.empty()) {
        const auto it = unsaved_.begin();
        if (const int rc = write(*it, values_.find(*it)->second); rc != SQLITE_DONE) return rc;
        unsaved_.erase(it);
    }
    return SQLITE_DONE;
}

bool PrefsStore::erase(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return true;
    if (db_) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db_, kDeleteSql, -1, &s, nullptr);
        if (rc == SQLITE_OK) rc = bind_bytes(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) {
            log_error("Could not delete \"" + printable(key) + "\" from " + printable_path(path_) +
                      " (" + sqlite3_errstr(rc) + ")");
            return false;
        }
    }
    unsaved_.erase(it->first);
    values_.erase(it);
    return true;
}

void PrefsStore::flush() {
    if (!db_) return;
    if (!unsaved_.empty()) {
        if (const int rc = retry_unsaved(); rc != SQLITE_DONE) {
            write_failed(std::to_string(unsaved_.size()) + " value(s)", rc);
        } else {
            write_succeeded();
        }
    }
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK && !failing_) {
        log_error("Could not checkpoint saved game " + printable_path(path_) + " (" +
                  sqlite3_errmsg(db_) + ")");
    }
}

}  // namespace pitlane

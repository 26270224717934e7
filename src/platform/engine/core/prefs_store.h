// PrefsStore: the saved game. Integer, float and string values by key, read from memory and
// written through to a SQLite database (`prefs.sqlite3` in the player's data folder) on every set,
// so a crash or a kill never loses a value that was set.
//
// Failures never stop the game: an unreadable database is moved aside and the game starts from
// defaults; a folder we cannot write to gives a store that lives in memory only; a failed write
// keeps the value in memory and is retried on the next write or flush. Each of these logs one
// error line (a run of failed writes, a disk that filled up, says so once). Things that belong
// together (a price and what it bought) go in one `batch`: all of it is kept, or none of it is.
// Depends on SQLite and the log only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace pitlane {

class PrefsStore {
  public:
    // The store backed by `folder`/prefs.sqlite3; the folder is created when missing. Never
    // returns null: when the folder or the file cannot be used, the store runs in memory only.
    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& folder);
    // Same behaviour without a file; nothing survives the store.
    static std::unique_ptr<PrefsStore> in_memory();
    // The saved game in `folder` for a look that changes no file: read through a read-only
    // connection (a read-only save reads too), never created, moved aside or repaired. Sets on
    // it stay in memory. No file yet gives an empty store; null, with `why` set, when the file
    // cannot be read.
    static std::unique_ptr<PrefsStore> read_only(const std::filesystem::path& folder,
                                                 std::string& why);

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A key holds the kind it was last set with; reading it as another kind, or reading a key
    // that was never set, gives `def`.
    int32_t get_int(std::string_view key, int32_t def = 0) const;
    float get_float(std::string_view key, float def = 0.f) const;
    std::string get_string(std::string_view key, std::string_view def = "") const;

    // Replaces the key's value and kind, and writes it to the database before returning.
    void set_int(std::string_view key, int32_t value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);

    bool has_key(std::string_view key) const;

    // Runs `fn`; the values it sets are held aside (reads inside `fn` see them) and then written
    // in one SQLite transaction. Only when that commits do they reach memory: on failure nothing
    // of `fn`'s sets is kept anywhere, one error line is logged and the result is false, so a
    // caller never shows as done what the next start would not have. A batch inside a batch is
    // part of the outer one (and answers true; the outer one's result is what counts). Without a
    // database of its own (in memory by design) the sets simply go to memory; on a save that
    // could be read but not written a batch is refused.
    bool batch(const std::function<void()>& fn);

    // Removes the key from memory and the database. True when the key is gone afterwards
    // (also when it was never there); false when the database refused, which is logged and
    // leaves the key as it was. The game never deletes keys; the saves command does.
    bool erase(std::string_view key);

    // Every key with its value, sorted by key bytes (the saves command lists them).
    using Value = std::variant<int32_t, float, std::string>;
    const std::map<std::string, Value, std::less<>>& entries() const { return values_; }

    // True when the store has a database and every value set so far has reached it.
    bool saved() const { return db_ != nullptr && unsaved_.empty(); }

    // Folds the write-ahead log into the database file (every set is already durable against a
    // kill; this makes the main file complete on its own) and retries writes that failed.
    void flush();

    // The database file in use; empty when the store lives in memory only.
    std::filesystem::path path() const { return path_; }

  private:
    PrefsStore() = default;

    template <typename T>
    const T* find(std::string_view key) const;
    void set(std::string_view key, Value value);
    int write(const std::string& key, const Value& value);
    int retry_unsaved();
    bool commit(std::map<std::string, Value, std::less<>>& pending);
    void write_failed(std::string_view what, int rc);
    void write_succeeded();

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> unsaved_;  // keys whose last write did not reach the file
    // The sets of the batch being run, by key; null outside a batch.
    std::map<std::string, Value, std::less<>>* pending_ = nullptr;
    bool failing_ = false;         // the last write failed: the next failures are not logged again
    bool read_only_file_ = false;  // loaded from a save we may not write
};

}  // namespace pitlane

/*
 * Chooses the folder for saves, vets it and opens it for this run. `data_dir_problem` judges a
 * name without creating anything, while `open_data_folder` creates the folder, takes its lock,
 * checks the files inside and only then opens the log. Failures either set an exit code or leave
 * `saves` unset so that play goes on in memory.
 */
#include "app/data_folder.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/engine/core/log.h"

namespace pitlane::app {

namespace fs = std::filesystem;

namespace {

bool has_control(const std::string& text) {
    for (const char c : text) {
        // Without the cast, bytes of UTF-8 letters would be negative where char is signed and pass
        // for control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    }
    return false;
}

}  // namespace

// The -wal, -shm and -journal names are the side files SQLite keeps next to its database.
const std::vector<std::string>& own_file_names() {
    static const std::vector<std::string> names = {
        "prefs.sqlite3", "prefs.sqlite3-wal", "prefs.sqlite3-shm", "prefs.sqlite3-journal",
        "pitlane.log",   "pitlane.lock",      "analytics.jsonl",   "radio_stations.txt",
    };
    return names;
}

std::string not_a_file_among_own_files(const fs::path& dir) {
    for (const std::string& name : own_file_names()) {
        const fs::path p = dir / name;
        std::error_code ec;
        // symlink_status does not follow links, so a link to nothing still counts as present here
        // and is caught by the second look below; a name that is absent is skipped.
        const fs::file_status st = fs::symlink_status(p, ec);
        if (ec || !fs::exists(st)) continue;
        // A link to a file is the player's business; a link to nothing or to a pipe is not.
        const fs::file_status target = fs::status(p, ec);
        if (ec || !fs::is_regular_file(target)) return p.string();
    }
    return "";
}

bool is_own_file(const fs::path& dir, const fs::path& target) {
    std::error_code ec;
    // weakly_canonical also accepts paths whose last parts do not exist yet, so a file still to be
    // created can be matched under another spelling, such as one with ".." in it.
    const fs::path wanted = fs::weakly_canonical(fs::absolute(target, ec), ec);
    for (const std::string& name : own_file_names()) {
        const fs::path own = dir / name;
        std::error_code e1, e2;
        if (fs::weakly_canonical(fs::absolute(own, e1), e1) == wanted) return true;
        // Hard links have different paths but are the same file; equivalent finds those, and it
        // needs both files to exist.
        if (fs::exists(own, e1) && fs::exists(target, e2) && fs::equivalent(own, target, e2))
            return true;
    }
    return false;
}

// Returns an empty string when the name is usable, otherwise a phrase that starts with a verb for
// the caller to put a subject before.
std::string data_dir_problem(const std::string& dir) {
    if (dir.empty()) return "needs a folder name, not an empty one";
    if (has_control(dir))
        return "takes a folder name without control characters, not \"" + printable(dir) + "\"";
    // PATH_MAX counts the terminating null and NAME_MAX does not, hence >= here and > below: with
    // a PATH_MAX of 4096, 4095 bytes pass.
    if (dir.size() >= PATH_MAX) return "names a path longer than the system allows";
    const fs::path path(dir);
    for (const auto& part : path) {
        if (part.string().size() > NAME_MAX)
            return "has a name longer than the system allows: \"" + part.string() + "\"";
    }
    // The folder itself or any folder above it already being a file can never become a folder.
    fs::path prefix;
    // For /a/b/c this tests /, /a, /a/b and /a/b/c in turn. It stops at the first part that does
    // not exist, since nothing can lie below it; if /a/b is a file, the message names /a/b.
    for (const auto& part : path) {
        prefix /= part;
        std::error_code ec;
        const fs::file_status st = fs::status(prefix, ec);
        if (ec || !fs::exists(st)) break;
        if (!fs::is_directory(st)) {
            return prefix == path ? "names a file, not a folder: " + printable(dir)
                                  : "goes through the file " + printable(prefix.string()) + ": " +
                                        printable(dir);
        }
    }
    return "";
}

// The option wins, then XDG_DATA_HOME, then HOME, then the current folder. A variable set to an
// empty string counts as unset, which avoids a path relative to nothing.
fs::path data_dir_for(const std::optional<std::string>& option) {
    if (option) return fs::path(*option);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "pitlane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "pitlane";
    return fs::current_path() / "pitlane-data";
}

DataFolder open_data_folder(const std::optional<std::string>& option) {
    DataFolder folder;
    folder.dir = data_dir_for(option);
    const std::string shown = printable(folder.dir.string());

    std::error_code ec;
    fs::create_directories(folder.dir, ec);
    if (ec) {
        log_error("Cannot create the data folder " + shown + " (" + ec.message() +
                  "); saves are kept in memory and progress made now will not be kept");
        // `saves` stays unset and the exit code is untouched, so the game starts without a folder
        // to save in.
        return folder;
    }

    // The lock file lives in the folder, so the folder must exist first. The lock comes before the
    // log is opened, so a second copy leaves without touching the running game's log.
    folder.lock = DataFolderLock::take(folder.dir);
    if (folder.lock.outcome() == DataFolderLock::Outcome::HeldByOther) {
        std::fprintf(stderr, "pitlane: the game is already running with saves in %s\n",
                     shown.c_str());
        folder.exit_code = 1;
        return folder;
    }
    if (folder.lock.outcome() == DataFolderLock::Outcome::Refused) {
        std::fprintf(stderr,
                     "pitlane: cannot take the lock %s (%s); without it a second copy could play "
                     "on the same saves\n",
                     printable(DataFolderLock::lock_file(folder.dir).string()).c_str(),
                     folder.lock.error().c_str());
        folder.exit_code = 1;
        return folder;
    }
    // Reading or writing a pipe or a device in the place of one of our files would hang the start
    // or feed the game garbage.
    if (const std::string odd = not_a_file_among_own_files(folder.dir); !odd.empty()) {
        std::fprintf(stderr, "pitlane: %s is not a regular file; move it out of the way\n",
                     printable(odd).c_str());
        folder.exit_code = 1;
        return folder;
    }
    // Unavailable: a folder we may not write to. The saved game finds that out itself and says
    // so in one line; a second copy could not write there either.

    const fs::path log_file = folder.dir / "pitlane.log";
    // A log that cannot be opened does not stop the start; `saves` is still set below.
    if (!Log::get().open_file(log_file.string())) {
        log_error("Cannot write " + printable(log_file.string()) + "; logging to the console only");
    }
    log_info("Saves are kept in " + shown);
    folder.saves = folder.dir;
    return folder;
}

}  // namespace pitlane::app

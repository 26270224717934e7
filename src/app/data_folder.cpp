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
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    }
    return false;
}

}  // namespace

std::string data_dir_problem(const std::string& dir) {
    if (dir.empty()) return "needs a folder name, not an empty one";
    if (has_control(dir))
        return "takes a folder name without control characters, not \"" + printable(dir) + "\"";
    if (dir.size() >= PATH_MAX) return "names a path longer than the system allows";
    const fs::path path(dir);
    for (const auto& part : path) {
        if (part.string().size() > NAME_MAX)
            return "has a name longer than the system allows: \"" + part.string() + "\"";
    }
    // The folder itself or any folder above it already being a file can never become a folder.
    fs::path prefix;
    for (const auto& part : path) {
        prefix /= part;
        std::error_code ec;
        const fs::file_status st = fs::status(prefix, ec);
        if (ec || !fs::exists(st)) break;
        if (!fs::is_directory(st)) {
            return prefix == path ? "names a file, not a folder: " + printable(dir)
                                  : "goes through the file " + printable(prefix.string()) +
                                        ": " + printable(dir);
        }
    }
    return "";
}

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
        return folder;
    }

    folder.lock = DataFolderLock::take(folder.dir);
    if (folder.lock.outcome() == DataFolderLock::Outcome::HeldByOther) {
        std::fprintf(stderr, "pitlane: the game is already running with saves in %s\n",
                     shown.c_str());
        folder.exit_code = 1;
        return folder;
    }
    // Unavailable: a folder we may not write to. The saved game finds that out itself and says
    // so in one line; a second copy could not write there either.

    const fs::path log_file = folder.dir / "pitlane.log";
    if (!Log::get().open_file(log_file.string())) {
        log_error("Cannot write " + printable(log_file.string()) + "; logging to the console only");
    }
    log_info("Saves are kept in " + shown);
    folder.saves = folder.dir;
    return folder;
}

}  // namespace pitlane::app

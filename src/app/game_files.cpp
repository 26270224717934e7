/*
 * Derives the installed data folder from the running executable's path and words the log line
 * about it; an empty path means the executable could not be located, and game_files_line() has its
 * own text for that.
 */
#include "app/game_files.h"

#include <system_error>

#include "platform/engine/core/log.h"

#ifndef PITLANE_DATA_FROM_BIN
#define PITLANE_DATA_FROM_BIN "../share/pitlane"
#endif

namespace pitlane::app {

namespace fs = std::filesystem;

fs::path game_files_dir_for(const fs::path& exe) {
    // By text alone, links unresolved: /opt/bin/pitlane gives /opt/bin/../share/pitlane, shortened
    // to /opt/share/pitlane.
    return (exe.parent_path() / PITLANE_DATA_FROM_BIN).lexically_normal();
}

fs::path game_files_dir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return game_files_dir_for(exe);
}

std::string game_files_line(const fs::path& dir) {
    std::error_code ec;
    if (!dir.empty() && fs::is_directory(dir, ec))
        return "Game files from " + printable(dir.string());
    if (dir.empty()) return "Game files: the system does not say where the executable is";
    return "Game files: none installed beside the executable (no folder " +
           printable(dir.string()) + ")";
}

}  // namespace pitlane::app

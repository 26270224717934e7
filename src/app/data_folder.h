// The player's data folder as the executable sets it up: the name checked before anything is
// opened, the folder made, the one-copy lock taken and the run's log opened, in that order, so
// that a bad command line or a second copy touches nothing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/data_folder_lock.h"

namespace pitlane::app {

// Why `dir` can never be a data folder (empty, control characters, a name too long, a path
// through a file or naming one); empty when it may be. Looks at the disk, changes nothing.
std::string data_dir_problem(const std::string& dir);

// `--data-dir` when given, else $XDG_DATA_HOME/pitlane, ~/.local/share/pitlane or ./pitlane-data.
std::filesystem::path data_dir_for(const std::optional<std::string>& option);

// The files the game keeps in its data folder ("prefs.sqlite3" and its companions,
// "pitlane.log", "pitlane.lock", "analytics.jsonl", "radio_stations.txt").
const std::vector<std::string>& own_file_names();
// The first of those in `dir` that exists and is no regular file (a pipe, a folder, a link to
// nothing); empty when there is none.
std::string not_a_file_among_own_files(const std::filesystem::path& dir);
// True when `target` names one of the game's own files in `dir` (however it is spelt, through
// links, or by a second hard link): no recording or screenshot may go there.
bool is_own_file(const std::filesystem::path& dir, const std::filesystem::path& target);

struct DataFolder {
    std::filesystem::path dir;
    std::optional<std::filesystem::path> saves;  // none: the saved game lives in memory
    DataFolderLock lock;
    int exit_code = 0;  // not 0: stop now with this code (the one line is already printed)
};

// Makes the folder, takes the lock and opens pitlane.log in it. A folder that cannot be made
// gives saves in memory with one error line; a folder held by a running copy gives exit code 1
// with one line and nothing touched.
DataFolder open_data_folder(const std::optional<std::string>& option);

}  // namespace pitlane::app

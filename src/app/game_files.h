// The game's own installed files (credits, licence, whatever the install puts beside them):
// <prefix>/share/pitlane, found from where the running executable is, so that a prefix that
// was copied or moved still finds its files and no path is written in at build time.
#pragma once

#include <filesystem>
#include <string>

namespace pitlane::app {

// The folder the game's files are in for an executable at `exe`: `exe`'s folder joined with
// the install's bin-to-data path (normally "../share/pitlane"), made lexically normal.
std::filesystem::path game_files_dir_for(const std::filesystem::path& exe);

// game_files_dir_for() of this process's executable (/proc/self/exe); empty when the system
// does not say where the executable is.
std::filesystem::path game_files_dir();

// The one log line of a run about it: where the game's files are, or that there are none.
std::string game_files_line(const std::filesystem::path& dir);

}  // namespace pitlane::app

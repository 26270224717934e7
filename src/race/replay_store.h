// ReplayStore: the kept races in the data folder's "replays" folder, named
// "level<L>-<NNNNNN>.pitreplay" (NNNNNN counts up per level). Per level it keeps the fastest
// finish and the last `kKeptPerLevel` races and removes the others. A file it cannot read (cut
// short, damaged, another physics version) is never removed and never used: it is refused with
// one log line when a race looks for its ghost.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "race/replay_file.h"

namespace pitlane::race {

struct KeptReplay {
    std::filesystem::path file;
    Replay header;  // without frames
    int number = 0;
};

class ReplayStore {
  public:
    static constexpr int kKeptPerLevel = 5;

    explicit ReplayStore(std::filesystem::path data_dir) : dir_(std::move(data_dir) / "replays") {}
    const std::filesystem::path& folder() const { return dir_; }

    // Keeps `r` as the level's newest race and removes what falls out of the kept ones. Empty
    // with `why` set when it could not be written.
    std::optional<std::filesystem::path> save(const Replay& r, std::string& why) const;
    // The level's races that can be read, oldest first; `log_refused` writes one line per file
    // that cannot.
    std::vector<KeptReplay> list(int level, bool log_refused) const;
    // The fastest finished race of the level (each refused file logged once).
    std::optional<KeptReplay> best(int level) const;
    // The newest race of any level, for a viewer opened on its own.
    std::optional<KeptReplay> newest() const;

  private:
    void prune(int level) const;
    std::filesystem::path dir_;
};

// "Replay FILE refused: WHY", the one line a refused file gets.
std::string refused_line(const std::filesystem::path& file, const std::string& why);

}  // namespace pitlane::race

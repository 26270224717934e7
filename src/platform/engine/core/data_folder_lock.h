// DataFolderLock: one running copy of the game per data folder. Two copies on one folder would
// each pay from their own balance in memory and the last writer would win, so the game holds an
// exclusive lock on `pitlane.lock` in the folder for as long as it runs. The kernel lets go of it
// however the process ends, a kill included, so a stale lock file never blocks a start.
//
// Tools that work beside a running game (the prefs commands) do not take the lock; they ask
// `held_by_running_copy` and say what that copy will and will not see. Depends on POSIX only.
#pragma once

#include <filesystem>
#include <string>

namespace pitlane {

class DataFolderLock {
  public:
    enum class Outcome {
        Taken,        // this process now holds the folder
        HeldByOther,  // a running copy holds it
        Unavailable,  // no lock file could be made (a folder we may not write to)
        Refused,      // something in the lock's place (a folder, a link, a pipe) or a lock
                      // that fails: playing on would let a second copy in
    };

    // Takes the lock on `folder` (which must exist), creating the lock file when missing. A
    // tool's short look at the lock is waited out; a running copy's is not.
    static DataFolderLock take(const std::filesystem::path& folder);
    // True while another process holds the folder. Creates nothing and holds nothing.
    static bool held_by_running_copy(const std::filesystem::path& folder);
    static std::filesystem::path lock_file(const std::filesystem::path& folder);

    DataFolderLock() = default;
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

    Outcome outcome() const { return outcome_; }
    bool taken() const { return outcome_ == Outcome::Taken; }
    const std::string& error() const { return error_; }  // why it is Unavailable or Refused

  private:
    int fd_ = -1;
    Outcome outcome_ = Outcome::Unavailable;
    std::string error_;
};

}  // namespace pitlane

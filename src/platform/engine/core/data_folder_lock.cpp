#include "platform/engine/core/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace pitlane {

namespace fs = std::filesystem;

namespace {

constexpr char kLockName[] = "pitlane.lock";
// A tool's look at the lock lasts microseconds; this is far longer and still no visible wait.
constexpr int kLookAttempts = 25;
constexpr auto kLookPause = std::chrono::milliseconds(10);

bool no_write_rights(int err) {
    return err == EACCES || err == EROFS || err == ENOSPC || err == EDQUOT || err == EPERM;
}

// O_NONBLOCK: a pipe put in the lock's place must not hang the start.
int open_lock_file(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    // flock needs no write access: an existing lock file on a read-only folder still serves.
    if (fd < 0 && no_write_rights(errno))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    return fd;
}

bool is_regular(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

fs::path DataFolderLock::lock_file(const fs::path& folder) {
    return folder / kLockName;
}

DataFolderLock DataFolderLock::take(const fs::path& folder) {
    DataFolderLock lock;
    const int fd = open_lock_file(lock_file(folder));
    if (fd < 0) {
        const int err = errno;
        lock.error_ = std::strerror(err);
        // Only a folder nobody may write to (no copy can save there) plays on without the lock.
        std::error_code ec;
        const bool in_the_way = fs::exists(fs::symlink_status(lock_file(folder), ec));
        if (in_the_way || !(no_write_rights(err) || err == ENOENT))
            lock.outcome_ = Outcome::Refused;
        return lock;
    }
    if (!is_regular(fd)) {
        ::close(fd);
        lock.error_ = "not a regular file";
        lock.outcome_ = Outcome::Refused;
        return lock;
    }
    for (int attempt = 0;; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock.fd_ = fd;
            lock.outcome_ = Outcome::Taken;
            return lock;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || attempt + 1 >= kLookAttempts) break;
        std::this_thread::sleep_for(kLookPause);
    }
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
        lock.outcome_ = Outcome::HeldByOther;
    } else {
        lock.error_ = std::strerror(err);
        lock.outcome_ = Outcome::Refused;
    }
    return lock;
}

bool DataFolderLock::held_by_running_copy(const fs::path& folder) {
    const int fd =
        ::open(lock_file(folder).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    int rc;
    while ((rc = ::flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
    }
    const bool held = rc != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // closing lets go of our own shared look, if we got it
    return held;
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : fd_(other.fd_), outcome_(other.outcome_), error_(std::move(other.error_)) {
    other.fd_ = -1;
    other.outcome_ = Outcome::Unavailable;
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        outcome_ = other.outcome_;
        error_ = std::move(other.error_);
        other.fd_ = -1;
        other.outcome_ = Outcome::Unavailable;
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace pitlane

/*
 * Starts the desktop handler as a child process and keeps its pid until reap collects it, at each
 * frame end and on destruction. Requests are recorded even when starting fails.
 */
#include "platform/engine/core/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/core/log.h"

extern char** environ;

namespace pitlane {

LinkOpener::~LinkOpener() {
    reap();
}

bool LinkOpener::open(const std::string& address) {
    opened_.push_back(address);
    if (handler) return handler(address);
    std::string program = "xdg-open";
    std::string arg = address;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, hence strerror(rc) and not errno.
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log_info("No handler to open " + address + ": " + std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void LinkOpener::reap() {
    // WNOHANG keeps running handlers from stalling a frame.
    std::erase_if(children_, [](int pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

}  // namespace pitlane

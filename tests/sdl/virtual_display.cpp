#include "sdl/virtual_display.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// What the system's libraries (X, D-Bus, Mesa) keep until exit is not ours to report; the same
// list as tests/lsan.supp, built in so the tests need no environment.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libSDL2-2.0.so\n"
           "leak:_dri.so\nleak:libgallium\nleak:libGLX_mesa.so\nleak:libEGL_mesa.so\n"
           "leak:libglapi.so\nleak:libLLVM\nleak:libasound.so\nleak:libpulse\n";
}

namespace pitlane::testing {

namespace {

struct Server {
    pid_t pid = -1;
    std::string display;
    ~Server() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

Server& server() {
    static Server s;
    return s;
}

}  // namespace

bool ensure_virtual_display(std::string& why) {
    Server& s = server();
    if (!s.display.empty()) return true;
    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe";
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        why = "cannot fork";
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // Quiet: Xvfb's start-up chatter is not the test's output.
        if (freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        why = "Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    s.pid = pid;
    s.display = ":" + number;
    setenv("DISPLAY", s.display.c_str(), 1);
    return true;
}

}  // namespace pitlane::testing

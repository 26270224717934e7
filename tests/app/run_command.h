// Runs the pitlane executable, or any command line, the way a player's shell would, and hands
// back its exit code and everything it printed.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace pitlane::test {

struct CommandResult {
    int code = -1;    // the exit code, or -1 when the command did not exit normally
    std::string out;  // what it printed (standard error too, unless the line sends it elsewhere)
};

// One shell command line, run to its end.
inline CommandResult run_command(const std::string& line) {
    CommandResult r;
    FILE* p = popen(line.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// `before` goes in front of the executable (environment settings such as "LANG=tr_TR.UTF-8");
// standard error is folded into the output.
inline CommandResult run_pitlane(const std::string& args, const std::string& before = "") {
    return run_command(before + " " PITLANE_BIN " " + args + " 2>&1");
}

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace pitlane::test

// Sub-commands of the pitlane executable ("pitlane cartest", "pitlane bench physics", ...).
// Each lives in its own source file under src/app/ and registers itself with
// PITLANE_COMMAND; main() looks the first word (or "bench <name>") up here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/options.h"

namespace pitlane::app {

// args: the words after the command's name, including words that look like options but are
// none of ours (a negative number). Returns the process exit code.
using CommandFn = int (*)(const std::vector<std::string>& args);
// The same, for a command that also reads the command line's options (--data-dir, --seed).
using CommandWithOptionsFn = int (*)(const Options& options, const std::vector<std::string>& args);

struct CommandInfo {
    std::string name;  // "cartest", or "bench physics" for a benchmark
    std::string help;  // one line for --help
    std::function<int(const Options&, const std::vector<std::string>&)> fn;
};

bool register_command(std::string name, std::string help, CommandFn fn);
bool register_command(std::string name, std::string help, CommandWithOptionsFn fn);
const std::vector<CommandInfo>& commands();
const CommandInfo* find_command(const std::string& name);

}  // namespace pitlane::app

#define PITLANE_CONCAT_(a, b) a##b
#define PITLANE_CONCAT(a, b) PITLANE_CONCAT_(a, b)
#define PITLANE_COMMAND(name, help, fn)                                       \
    static const bool PITLANE_CONCAT(pitlane_command_registered_, __LINE__) = \
        ::pitlane::app::register_command(name, help, fn)

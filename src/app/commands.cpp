/*
 * Holds the command list that static initializers in other source files fill before main() looks
 * names up.
 */
#include "app/commands.h"

namespace pitlane::app {

static std::vector<CommandInfo>& registry() {
    // Built on first use, so registration works whatever order the source files are initialized
    // in.
    static std::vector<CommandInfo> list;
    return list;
}

bool register_command(std::string name, std::string help, CommandWithOptionsFn fn) {
    registry().push_back({std::move(name), std::move(help), fn});
    return true;
}

bool register_command(std::string name, std::string help, CommandFn fn) {
    registry().push_back(
        {std::move(name), std::move(help),
         [fn](const Options&, const std::vector<std::string>& args) { return fn(args); }});
    return true;
}

const std::vector<CommandInfo>& commands() {
    return registry();
}

// The pointer goes into the vector, so a later registration can invalidate it.
const CommandInfo* find_command(const std::string& name) {
    for (const auto& c : registry()) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

}  // namespace pitlane::app

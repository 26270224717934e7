// "pitlane scenes": the build list, one scene a line: its build position, a tab, its name (what
// --scene takes).
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"
#include "platform/engine/core/engine.h"
#include "scenes/scenes.h"

namespace pitlane::app {

namespace {

int list_scenes(const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "pitlane scenes takes no arguments\n");
        return 2;
    }
    // Only the build list is wanted: nothing is loaded and nothing is saved.
    Engine engine;
    scenes::register_all(engine);
    for (int i = 0; i < engine.scene_count(); ++i) {
        std::printf("%d\t%s\n", i, engine.scene_name(i).c_str());
    }
    return 0;
}

}  // namespace

PITLANE_COMMAND("scenes", "the build list: build position, a tab, the scene name (for --scene)",
                list_scenes);

}  // namespace pitlane::app

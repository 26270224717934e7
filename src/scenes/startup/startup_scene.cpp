#include "scenes/startup/startup_scene.h"

#include "platform/engine/core/engine.h"
#include "state/names.h"

namespace pitlane::scenes {

namespace {

// Loads the garage behind the loading screen once the start-up scene has shown a frame.
// The ad manager takes this job over when it exists.
struct StartupLoader : Component {
    void on_first_frame() override { engine().load_scene_async(names::kGarageScene); }
};

}  // namespace

void build_startup(Engine& engine) {
    // The shared loading screen: kept across loads and found by its tag in each level scene.
    SceneObject* loading = engine.create_object("LoadingScreen");
    loading->set_tag(std::string(names::kLoadingTag));
    engine.keep_across_loads(*loading);
    engine.create_object(std::string(names::kStartupScene))->add<StartupLoader>();
}

}  // namespace pitlane::scenes

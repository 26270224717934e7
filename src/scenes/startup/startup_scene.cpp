#include "scenes/startup/startup_scene.h"

#include "platform/engine/core/engine.h"

namespace pitlane::scenes {

namespace {

// Loads the garage behind the loading screen once the start-up scene has shown a frame.
// The ad manager takes this job over when it exists.
struct StartupLoader : Component {
    void on_first_frame() override { engine().load_scene_async("0bMainMenu"); }
};

}  // namespace

void build_startup(Engine& engine) {
    SceneObject* loading = engine.create_object("LoadingScreen");
    loading->set_tag("Loading");
    engine.keep_across_loads(*loading);
    engine.create_object("Startup")->add<StartupLoader>();
}

}  // namespace pitlane::scenes

#include "scenes/startup/startup_scene.h"

#include "ads/admanager.h"
#include "ads/loading_bar.h"
#include "platform/engine/core/engine.h"
#include "scenes/kit/loading_screen.h"
#include "scenes/kit/services.h"
#include "state/names.h"

namespace pitlane::scenes {
using pitlane::ads::Admanager;
using pitlane::ads::LoadingBar;

namespace {

// Above every scene's canvas, below the adverts' own layers.
constexpr int kLoadingOrder = 800;

// The shared loading screen: kept across loads, found by its tag in each level scene.
SceneObject* build_shared_loading_screen(Engine& e) {
    SceneObject* canvas = kit::canvas(e, {.name = "LoadingCanvas", .sort_order = kLoadingOrder});
    e.keep_across_loads(*canvas);
    const kit::LoadingScreen screen = kit::loading_screen(
        e, canvas,
        {.bar = kit::SliderDef{
             .name = "LoadingBar",
             .place = {.anchor = kit::Bottom, .pos = {0, 220}, .size = {1200, 40}}}});
    screen.root->set_tag(std::string(names::kLoadingTag));
    screen.root->add_configured<LoadingBar>([&](LoadingBar& b) { b.bar = screen.bar; });
    return screen.root;
}

}  // namespace

void build_startup(Engine& e) {
    SceneObject* loading = build_shared_loading_screen(e);
    e.create_object("Admanager")->add_configured<Admanager>([&](Admanager& ads) {
        ads.loadingScreen = loading;
    });
    kit::startup_services(e);
}

}  // namespace pitlane::scenes

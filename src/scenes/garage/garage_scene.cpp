#include "scenes/garage/garage_scene.h"

#include "platform/engine/core/engine.h"
#include "race/level_select_scane.h"
#include "scenes/garage/garage_parts.h"
#include "scenes/kit/loading_screen.h"
#include "scenes/kit/widgets.h"

namespace pitlane::scenes {

namespace {

// The garage runs at normal speed whatever the last level left behind.
struct GarageClock : Component {
    void on_create() override {
        engine().set_time_scale(1);
        engine().set_target_frame_rate(60);
    }
};

}  // namespace

void build_garage(Engine& e) {
    e.create_object("GarageClock")->add<GarageClock>();
    garage::build_stage(e);

    SceneObject* canvas = kit::canvas(e, {.name = "GarageUI"});
    garage::build_money_panel(e, canvas);
    LevelSelectScane* select = garage::build_level_grid(e, canvas);
    // Made last so that it covers everything while the race loads.
    select->loadingScreen = kit::loading_screen(e, canvas, {}).root;
}

}  // namespace pitlane::scenes

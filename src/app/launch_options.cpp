#include "app/launch_options.h"

#include <memory>

#include "ads/loading_bar.h"
#include "app/autopilot.h"
#include "minigame/mini_game_autopilot.h"
#include "platform/ad_network/ad_network.h"
#include "platform/analytics/analytics.h"
#include "platform/car_physics/gamepad_controls.h"
#include "platform/consent/consent.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/display.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/overlay.h"
#include "platform/engine/ui/ui_service.h"
#include "platform/engine/ui/wording.h"
#include "platform/links/link_opener.h"
#include "platform/review/review.h"
#include "settings/graphics_quality.h"
#include "world/day_night_rig.h"

namespace pitlane::app {
using pitlane::ads::LoadingScreenHandOver;
using pitlane::minigame::kAutopilotAsset;
using pitlane::settings::GraphicsQuality;

void start_services(Engine& engine, const LaunchOptions& launch) {
    // Every frame the services' frame_begin hooks run in this order, their frame_end hooks too,
    // and scene_unloaded on each scene change:
    //  - the engine's own first: the screen's sizes, render settings, the mixer, then the UI
    //    and the overlay over it, so that a press of this frame is known before anything reads it;
    engine.add_service<Display>();
    engine.add_service<RenderSettings>();
    engine.add_service<CameraList>();  // no hooks: the cameras there are, for lookups
    engine.add_service<AudioMixer>();
    engine.add_service<UiService>();
    engine.add_service<Wording>();  // no hooks: the game's translation of platform texts
    engine.add_service<Overlay>();
    //  - then the devices and the outside services the game talks to: the gamepad's pedals,
    //    the link opener, the store review, analytics, the privacy form, the advertising
    //    network (made after the data assets, whose settings it reads once);
    engine.add_service<GamepadControls>();
    engine.add_service<links::LinkOpener>();
    engine.add_service<review::ReviewService>();
    engine.add_service<analytics::Analytics>();
    engine.add_service<consent::ConsentService>();
    engine.add_service<ad_network::AdNetwork>();
    //  - then the game's: the quality level over the scenes' render settings, the loading
    //    screen's hand-over at a scene switch;
    engine.add_service<GraphicsQuality>();
    engine.add_service<LoadingScreenHandOver>();
    //  - last the autopilot, when the run was launched with one: it takes the player's car
    //    once every other service has had its say about the frame.
    if (launch.autopilot_skill) engine.add_service<AutopilotService>();
    // The vehicle package keeps its registry of car parts to itself; it has no frame hooks.
}

void apply_launch_options(Engine& engine, const LaunchOptions& launch) {
    start_services(engine, launch);
    if (launch.autopilot_skill) {
        engine.service<AutopilotService>().skill = *launch.autopilot_skill;
        // The mini-game has its own player, placed by its scene when this asset is there.
        engine.set_asset(kAutopilotAsset, std::make_shared<float>(*launch.autopilot_skill));
    }
    engine.service<consent::ConsentService>().region =
        launch.consent_eea ? consent::Region::EEA : consent::Region::Other;
    if (launch.time_of_day) {
        engine.set_asset(world::kTimeOfDayAsset, std::make_shared<float>(*launch.time_of_day));
    }
}

}  // namespace pitlane::app

/*
 * Creates named scene objects and attaches the language, store and consent components to them. The
 * start-up routine also calls the language one, so its scene gets that component without a
 * separate call. It does not look for an existing StoreServices, so a second call would create
 * another.
 */
#include "scenes/kit/services.h"

#include "ads/analytics_init.h"
#include "ads/gdpr_script.h"
#include "ads/general.h"
#include "ads/in_app_review.h"
#include "platform/engine/core/engine.h"
#include "settings/fps_display.h"
#include "settings/game_language.h"

namespace pitlane::scenes::kit {
using pitlane::ads::analyticsInit;
using pitlane::ads::appmenunumber;
using pitlane::ads::GDPRScript;
using pitlane::ads::General;
using pitlane::ads::OpenURL;
using pitlane::settings::FPSDisplay;
using pitlane::settings::GameLanguage;

GameLanguage* language(Engine& e, SceneObject* select_en, SceneObject* select_tr) {
    return e.create_object("GameLanguage")->add_configured<GameLanguage>([&](GameLanguage& g) {
        g.selectEN = select_en;
        g.selectTR = select_tr;
    });
}

void startup_services(Engine& e) {
    SceneObject* services = e.create_object("StoreServices");
    services->add<General>();
    services->add<OpenURL>();
    services->add<analyticsInit>();
    // On the surviving object, so that an answer after the garage has loaded is still seen.
    services->add<GDPRScript>();
    e.create_object("AppMenuNumber")->add<appmenunumber>();
    FPSDisplay::ensure(e);
    // Without markers: selectEN and selectTR are both set to null here.
    language(e);
}

}  // namespace pitlane::scenes::kit

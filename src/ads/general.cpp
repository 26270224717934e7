/*
 * Joins store links from the fields the scene fills and hands them to the engine's link opener.
 * The fields are appended as they stand, so they must already be valid inside a link.
 */
#include "ads/general.h"

#include "platform/engine/core/engine.h"
#include "platform/links/link_opener.h"
#include "platform/links/screen_sleep.h"

namespace pitlane::ads {

void General::on_first_frame() {
    engine().keep_across_loads(object());
    links::set_sleep_timeout(links::SleepTimeout::NeverSleep);
}

void General::Rate_us() {
    engine().service<links::LinkOpener>().open("market://details?id=" + packageId);
}

void General::more_apps() {
    engine().service<links::LinkOpener>().open("market://search?q=pub:" + publisherName);
}

void OpenURL::OpenSocialMediaLink(const std::string& link) {
    engine().service<links::LinkOpener>().open(link);
}

}  // namespace pitlane::ads

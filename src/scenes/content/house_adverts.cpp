/*
 * Puts the game's own posters into the advert network's settings, which are shared through an
 * engine asset. Registering reads the present settings, sets the poster list on a copy and stores
 * that copy under the same key.
 */
#include "scenes/content/house_adverts.h"

#include <memory>

#include "platform/ad_network/ad_network.h"
#include "platform/engine/core/engine.h"

namespace pitlane::scenes {

namespace {

const std::vector<ad_network::HousePoster>& posters() {
    static const std::vector<ad_network::HousePoster> rows{
        {.headline = "THE TEMPEST",
         .line = "Our fastest car waits in the garage.",
         .color = {0.55f, 0.1f, 0.12f, 1}},
        {.headline = "FREE DRIVE",
         .line = "Hills, a town and a lake. Mind the fuel.",
         .color = {0.1f, 0.4f, 0.55f, 1}},
        {.headline = "TWELVE TRACKS",
         .line = "Win a race, unlock the next one.",
         .color = {0.12f, 0.42f, 0.18f, 1}},
        {.headline = "SIDE SWITCH",
         .line = "Dodge the blocks in the tunnel: the arcade game.",
         .color = {0.4f, 0.15f, 0.5f, 1}},
        {.headline = "NEON AND RIMS",
         .line = "Make your car your own.",
         .color = {0.1f, 0.12f, 0.3f, 1}},
    };
    return rows;
}

}  // namespace

void register_house_adverts(Engine& engine) {
    auto settings = engine.asset(ad_network::AdNetworkSettings::kAsset);
    // Copying carries over every other setting and leaves the object already handed out unchanged;
    // with no settings stored yet, the defaults serve. The list is assigned, not appended to, so
    // registering twice does not double the posters.
    auto with_posters = std::make_shared<ad_network::AdNetworkSettings>(
        settings ? *settings : ad_network::AdNetworkSettings{});
    with_posters->posters = posters();
    engine.set_asset(ad_network::AdNetworkSettings::kAsset, with_posters);
}

}  // namespace pitlane::scenes

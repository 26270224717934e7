// The game's logo, built from widgets: the name in heavy italics over a red stripe, between
// two chequered bands. Used by the loading screen and the credits.
#pragma once

#include "scenes/kit/widgets.h"

namespace pitlane::scenes::kit {

struct LogoDef {
    std::string name = "Logo";
    Place place{.size = {900, 260}};
};

SceneObject* logo(Engine& e, SceneObject* parent, const LogoDef& def);

}  // namespace pitlane::scenes::kit

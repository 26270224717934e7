// The loading screen: an opaque panel over the whole canvas with the logo, its caption and a
// tip, and, where the screen follows a scene load's progress, a bar. Built hidden; whoever starts a
// load shows it.
#pragma once

#include <optional>
#include <string>

#include "scenes/content/ui_colors.h"
#include "scenes/kit/widgets.h"

namespace pitlane::scenes::kit {

struct LoadingScreenDef {
    std::string name = "LoadingScreen";
    std::string text = "Loading...";
    Color color = colors::kLoadingBack;
    int font_size = 72;
    std::optional<SliderDef> bar;  // none: the caption alone
    bool logo = true;              // the game's logo over the caption
    std::string tip;               // under it; empty: one of the loading tips
};

struct LoadingScreen {
    SceneObject* root = nullptr;
    Slider* bar = nullptr;  // null without a bar
};

// Make it the last thing on its canvas, so that it covers everything while the load runs.
LoadingScreen loading_screen(Engine& e, SceneObject* canvas, const LoadingScreenDef& def);

}  // namespace pitlane::scenes::kit

/*
 * Builds the shared frame of a garage screen: a stretched root object, a title if one is given and
 * a BACK button on all but the showroom, then registers the root with GarageScreens under its name
 * and returns it for the caller to fill.
 */
#include "garage/garage_screens.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/ui/canvas.h"
#include "scenes/content/ui_colors.h"
#include "scenes/garage/garage_parts.h"

namespace pitlane::scenes::garage {
using pitlane::garage::GarageScreens;

SceneObject* screen(Garage& g, const std::string& name, const std::string& title) {
    SceneObject* root = kit::element(g.e, g.canvas, {.name = name});
    root->get<RectTransform>()->stretch();
    if (!title.empty()) {
        // Beside BACK, clear of the advert banner in the top right corner even at 4:3.
        kit::label(g.e, root,
                   {.name = name + "Title",
                    .text = "<b>" + title + "</b>",
                    .place = {.anchor = kit::TopLeft, .pos = {600, -70}, .size = {640, 100}},
                    .font_size = 56,
                    .align = TextAnchor::MiddleLeft});
    }
    if (name != kShowroom) {
        Button* back =
            kit::button(g.e, root,
                        {.name = name + "Back",
                         .text = "BACK",
                         .place = {.anchor = kit::TopLeft, .pos = {140, -70}, .size = {220, 90}},
                         .color = colors::kBackButton});
        GarageScreens* screens = g.screens;
        const Ref<GarageScreens> to(screens);
        back->on_click.add_listener([to] {
            if (to) to->Back();
        });
    }
    // The entry exists from here on, so a builder can look it up by name afterwards and attach
    // hooks to it, as the tuning screen does.
    g.screens->Add({.name = name, .root = root});
    return root;
}

}  // namespace pitlane::scenes::garage

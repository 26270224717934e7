/*
 * Builds the wheel tuning screen: one labelled slider per entry of the shop's tuning ranges, a
 * price tag with BUY, and RESET. Each slider is tied to WheelCustomizer twice, as one of its
 * fields and through a listener that calls the matching setter on a change. The screen's hooks
 * turn customization mode on when it opens and call WheelCustBackButton when it is left. Ranges,
 * fields and setters are matched by position alone.
 */
#include "garage/garage_screens.h"
#include "garage/smooth_orbit_cam.h"
#include "garage/wheel_customizer.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/format.h"
#include "scenes/content/garage_shop.h"
#include "scenes/content/ui_colors.h"
#include "scenes/garage/garage_parts.h"

namespace pitlane::scenes::garage {
using pitlane::garage::SmoothOrbitCam;
using pitlane::garage::WheelCustomizer;

void build_tuning_screen(Garage& g) {
    SceneObject* root = screen(g, kTuningScreen, "WHEEL TUNING");
    Image* panel =
        kit::panel(g.e, root,
                   {.name = "TuningPanel",
                    .place = {.anchor = kit::Left, .pos = {340, -20}, .size = {560, 700}},
                    .color = {0.08f, 0.09f, 0.12f, 0.85f}});
    // Holds the sliders in the order of tuning_ranges(), which must yield exactly six: front and
    // rear offset, front and rear camber, then front and rear suspension distance. The fixed
    // indices and the setter table below both count on it.
    std::vector<Slider*> sliders;
    float y = -60;
    for (const shop::TuningRange& r : shop::tuning_ranges()) {
        kit::label(g.e, &panel->object(),
                   {.name = std::string(r.name) + "Label",
                    .text = r.label,
                    .place = {.anchor = kit::Top, .pos = {0, y}, .size = {480, 50}},
                    .font_size = 32,
                    .align = TextAnchor::MiddleLeft});
        sliders.push_back(
            kit::slider(g.e, &panel->object(),
                        {.name = r.name,
                         .place = {.anchor = kit::Top, .pos = {0, y - 45}, .size = {480, 34}},
                         .fill_color = {0.95f, 0.55f, 0.1f, 1},
                         .min_value = r.min_value,
                         .max_value = r.max_value,
                         .interactable = true}));
        // Each row takes 105, and its slider sits 45 under the label: the labels run from -60 to
        // -585, and the sixth slider is at -630, still inside the 700 high panel.
        y -= 105;
    }
    SceneObject* tag = kit::element(
        g.e, root,
        {.name = "TuningBuyPrice",
         .place = {.anchor = kit::BottomRight, .pos = {-260, 110}, .size = {440, 200}}});
    kit::label(g.e, tag,
               {.name = "TuningPrice",
                .text = format::grouped(shop::kTuningPrice) + " $",
                .place = {.anchor = kit::Top, .pos = {0, -30}, .size = {440, 60}},
                .font_size = 48,
                .style = FontStyle::Bold});
    Button* buy = kit::button(g.e, tag,
                              {.name = "BuyTuning",
                               .text = "BUY",
                               .place = {.anchor = kit::Bottom, .pos = {0, 55}, .size = {360, 100}},
                               .color = colors::kForwardButton,
                               .font_size = 52});
    Button* reset =
        kit::button(g.e, root,
                    {.name = "ResetTuning",
                     .text = "RESET",
                     .place = {.anchor = kit::BottomLeft, .pos = {220, 90}, .size = {280, 90}},
                     .font_size = 40});
    auto* tuning = root->add_configured<WheelCustomizer>([&](WheelCustomizer& w) {
        w.frontOffset = sliders[0];
        w.rearOffset = sliders[1];
        w.frontCamber = sliders[2];
        w.rearCamber = sliders[3];
        w.frontSuspensionDistances = sliders[4];
        w.rearSuspensionDistances = sliders[5];
        w.BuyPrice = tag;
    });
    const Ref<WheelCustomizer> w(tuning);
    using Setter = void (WheelCustomizer::*)(Slider*);
    const Setter setters[] = {&WheelCustomizer::SetFrontOffsetsBySlider,
                              &WheelCustomizer::SetRearOffsetsBySlider,
                              &WheelCustomizer::SetFrontCambersBySlider,
                              &WheelCustomizer::SetRearCambersBySlider,
                              &WheelCustomizer::SetFrontSuspensionDistancesBySlider,
                              &WheelCustomizer::SetRearSuspensionDistancesBySlider};
    for (size_t i = 0; i < sliders.size(); ++i) {
        const Ref<Slider> s(sliders[i]);
        const Setter set = setters[i];
        // The new value passed in is ignored: the setter gets the slider itself. Both Refs are
        // tested, as either object may be gone by then.
        sliders[i]->on_value_changed.add_listener([w, s, set](float) {
            if (w && s) ((*w).*set)(s.get());
        });
    }
    buy->on_click.add_listener([w] {
        if (w) w->WheelCustomizeBUYButton();
    });
    reset->on_click.add_listener([w] {
        if (w) w->ResetStats();
    });
    const Ref<SmoothOrbitCam> cam(g.camera);
    // The entry was added by screen() at the top, and it is found by name so that its place in the
    // list does not matter. Assigning the hooks replaces any that were set on it before.
    for (auto& s : g.screens->screens) {
        if (s.name != kTuningScreen) continue;
        s.on_open = [w, cam] {
            if (cam) cam->selectCustomizeFocus();
            if (w) {
                w->SetCustomizationMode(true);
                w->CheckUIs();
            }
        };
        // Leaving without buying drops every change not bought.
        s.on_leave = [w] {
            if (w) w->WheelCustBackButton();
        };
    }
}

}  // namespace pitlane::scenes::garage

/*
 * Lays out the driving pads from a table and connects each to the same MobileControls. A pad is a
 * panel carrying a PedalButton, which holds the pad's pedal and the controls pointer, with the
 * caption as a child. To move or relabel a pad, change its row; the building code treats the rows
 * alike.
 */
#include "scenes/kit/pedal_set.h"

#include <array>

#include "platform/car_physics/mobile_controls.h"
#include "platform/car_physics/pedal_button.h"
#include "platform/engine/core/engine.h"
#include "scenes/content/ui_colors.h"

namespace pitlane::scenes::kit {

namespace {

struct PedalRow {
    const char* name;
    PedalButton::Pedal pedal;
    Place place;
    const char* caption;
};

// Neighbouring pads have centres 250 apart, so pads 200 wide leave a gap of 50 between them.
constexpr Vec2 kPadSize{200, 200};

// Thumbs rest lower on the left; the throttle sits a little higher than the brake.
const std::array<PedalRow, 4> kPedals{{
    {.name = "Left",
     .pedal = PedalButton::Pedal::Left,
     .place = {.anchor = BottomLeft, .pos = {150, 150}, .size = kPadSize},
     .caption = "<"},
    {.name = "Right",
     .pedal = PedalButton::Pedal::Right,
     .place = {.anchor = BottomLeft, .pos = {400, 150}, .size = kPadSize},
     .caption = ">"},
    {.name = "Brake",
     .pedal = PedalButton::Pedal::Brake,
     .place = {.anchor = BottomRight, .pos = {-400, 150}, .size = kPadSize},
     .caption = "BRAKE"},
    {.name = "Throttle",
     .pedal = PedalButton::Pedal::Throttle,
     .place = {.anchor = BottomRight, .pos = {-150, 170}, .size = kPadSize},
     .caption = "GAS"},
}};

void pedal_pad(Engine& e, SceneObject* parent, MobileControls* controls, const PedalRow& row) {
    Image* pad =
        panel(e, parent, {.name = row.name, .place = row.place, .color = colors::kPedalPad});
    auto* pedal = pad->object().add<PedalButton>();
    pedal->pedal = row.pedal;
    // A plain pointer that the pad does not own, so the controls must live as long as the pads.
    pedal->controls = controls;
    label(e, &pad->object(),
          {.name = "Caption",
           .text = row.caption,
           .place = {.size = kPadSize},
           .font_size = 40,
           .style = FontStyle::Bold});
}

}  // namespace

void pedal_set(Engine& e, SceneObject* parent, MobileControls* controls) {
    for (const PedalRow& row : kPedals) pedal_pad(e, parent, controls, row);
}

}  // namespace pitlane::scenes::kit

// The car's radio in a map: the radio screen (the record, its timings and the downloaded data,
// the error line, the missing-internet marker, and PLAY, STOP and NEXT), and the radio key and
// HUD button that open the screen with the radio on and close it with the radio off. N goes to
// the next station.
#pragma once

#include "platform/engine/input/input.h"
#include "scenes/kit/widgets.h"

namespace pitlane::radio {
class SimpleRadio;
}

namespace pitlane::scenes::kit {

struct RadioPanelDef {
    Key key = Key::M;  // R is the put-back in the race, so the radio sits on M everywhere
    Place screen{.anchor = BottomLeft, .pos = {30, 30}, .size = {800, 560}, .pivot = BottomLeft};
    Place button{.anchor = BottomRight, .pos = {-40, 40}, .size = {240, 110}, .pivot = BottomRight};
    bool open = false;  // the screen shown at the start (the radio still off)
};

struct RadioPanel {
    SceneObject* radio = nullptr;   // "Radio", with the SimpleRadio (its player reads the
                                    // station list in the data folder)
    SceneObject* screen = nullptr;  // "RadioScreen", with the RadioMnger
    Button* button = nullptr;       // "RadioButton"
};

RadioPanel radio_panel(Engine& e, SceneObject* canvas, const RadioPanelDef& def);

}  // namespace pitlane::scenes::kit

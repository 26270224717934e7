// The day-night clock's read-out on a map's HUD, styled as the rest of it: a shaded panel with
// the day and the part of the day ("DAY 2  EVENING") over a slider of the time of day that the
// player drags to set the clock.
#pragma once

#include "scenes/kit/widgets.h"

namespace pitlane::world {
class DayAndNightControl;
}

namespace pitlane::scenes::kit {

struct TimeOfDayPanelDef {
    Place place{.anchor = TopLeft, .pos = {290, -300}, .size = {420, 120}};
};

// "TimeOfDayPanel" with "TimeOfDayText" and the slider "TimeOfDaySlider".
SceneObject* time_of_day_panel(Engine& e, SceneObject* canvas, world::DayAndNightControl* control,
                               const TimeOfDayPanelDef& def);

}  // namespace pitlane::scenes::kit

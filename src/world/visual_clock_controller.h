// VisualClockController: turns the hour and minute hands of a clock model from the time of the
// day-night clock on the object named "Day and Night Controller".
#pragma once

#include <string>

#include "platform/engine/core/object.h"
#include "world/day_and_night_control.h"

namespace pitlane::world {

class VisualClockController : public Component {
  public:
    // Settings (filled by the scene)
    // Degrees per game hour of the hour hand (twelve hours round the dial) and per game minute
    // of the minute hand; negative, because a growing angle about z turns a hand anticlockwise
    // as seen from in front of the dial.
    float hoursToDegrees = -30;
    float minsToDegrees = -6;

    // Wiring (references the scene sets)
    Ref<SceneObject> hourHand;
    Ref<SceneObject> minuteHand;
    Ref<DayAndNightControl> controller;

    std::string type_name() const override { return "VisualClockController"; }

  protected:
    void on_create() override;
    void on_frame() override;
};

}  // namespace pitlane::world

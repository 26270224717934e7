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
    float hoursToDegrees = 6;  // degrees per game hour, hour hand
    float minsToDegrees = 30;  // degrees per game minute, minute hand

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

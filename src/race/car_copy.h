// A car to look at only: the drawn parts of a car template, copied onto plain objects with
// nothing else (no body, no colliders, no controller), so that it can stand anywhere without
// touching the race. The template is built under a hidden holder, whose components are never
// created, and thrown away at the end of the frame.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace pitlane::race {

struct CarCopyDef {
    std::string name;           // the copy's object name
    std::string template_name;  // the car's model
    Color paint{1, 1, 1, 1};    // the body's colour
    float alpha = 1;            // below 1: see-through
    // Fits the car's own items (rims, spoiler, neon) on the template before it is copied.
    std::function<void(SceneObject& source)> dress;
};

// Null (with one log line from the engine) when there is no such template.
SceneObject* build_car_copy(Engine& e, const CarCopyDef& def);

}  // namespace pitlane::race

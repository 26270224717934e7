// What the cars look like: painted bodywork, tinted glass, lights and four tyres,
// added to every car template as a car part.
#pragma once

namespace pitlane {
class Engine;
}  // namespace pitlane

namespace pitlane::scenes {

// Registers the "looks" car part in `engine`; call before the car templates are first built.
void register_car_looks(Engine& engine);

}  // namespace pitlane::scenes

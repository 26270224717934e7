// The radio screen of a map: the record, its timings and the downloaded data, the error line,
// the missing-internet marker and the play, stop and next-station buttons; and the car's radio
// key and HUD button that open it and switch the radio on and off.
#pragma once

namespace pitlane {
class Engine;
class SceneObject;
}  // namespace pitlane

namespace pitlane::scenes {

// Builds the radio object (its player reads the station list in the data folder) and the
// screen on `canvas`. Returns the radio object ("Radio").
SceneObject* build_radio(Engine& e, SceneObject* canvas);

}  // namespace pitlane::scenes

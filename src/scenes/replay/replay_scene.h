// The replay viewer's scene ("ReplayViewer").
#pragma once

namespace pitlane {
class Engine;
}  // namespace pitlane

namespace pitlane::scenes {

void build_replay_viewer(Engine& e);

}  // namespace pitlane::scenes

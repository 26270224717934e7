// The open map "OpenWorld": a small town with streets, an airfield with a long runway and
// ramps, hills and a lake, arcade cars parked by the road and the driver figure beside the
// first one, a third-person walker in the town square, the follow, chase, rigid and touch
// orbit cameras, and the read-outs. Escape leaves for the garage.
#pragma once

namespace pitlane {
class Engine;
}

namespace pitlane::scenes {

void build_openworld(Engine& e);

}  // namespace pitlane::scenes

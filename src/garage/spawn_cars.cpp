#include "garage/spawn_cars.h"

#include "platform/engine/core/engine.h"

namespace pitlane::garage {

std::shared_ptr<SpawnCars> SpawnCars::Instance(Engine& engine) {
    std::shared_ptr<SpawnCars> cached = instance_.lock();
    auto loaded = engine.asset(kAsset);
    // A catalogue registered again (a test, a second engine) replaces the cached one.
    if (!cached || instance_engine_ != &engine || cached != loaded) {
        instance_ = loaded;
        instance_engine_ = &engine;
        cached = loaded;
    }
    return cached;
}

}  // namespace pitlane::garage

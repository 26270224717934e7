// SpawnCars: the car catalogue asset "SpawnCars", every car the player can own in showroom order.
// An entry's place in `cars` is the car's index everywhere: the selected car, the upgrade keys,
// the item keys and the car's template in the vehicle package's vehicle list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/asset_key.h"

namespace pitlane {
class Engine;
}  // namespace pitlane

namespace pitlane::garage {

class SpawnCars {
  public:
    static constexpr AssetKey<SpawnCars> kAsset{"SpawnCars"};

    struct Cars {
        std::string vehicleName;  // shown under the car
        std::string playerCar;    // the car template's name (it carries a VehicleController)
        bool unlocked = false;    // owned from the start
        int price = 25000;        // 0 or less: owned from the start as well
    };
    std::vector<Cars> cars;

    // The loaded catalogue: the asset "SpawnCars" of the engine, cached until it is replaced.
    static std::shared_ptr<SpawnCars> Instance(Engine& engine);

  private:
    static inline std::weak_ptr<SpawnCars> instance_;
    static inline const Engine* instance_engine_ = nullptr;
};

}  // namespace pitlane::garage

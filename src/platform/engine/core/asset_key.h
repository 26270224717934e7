// The name of a data asset together with its type. Each key is declared once, as a constant
// beside the asset's type (`SpawnCars::kAsset`), so that a misspelt key or a wrong type is a
// compile error rather than a null found at run time.
#pragma once

#include <string_view>

namespace pitlane {

template <typename T>
struct AssetKey {
    std::string_view name;
};

}  // namespace pitlane

// VehicleSceneManager: the vehicle package's per-scene settings and registry. It knows the
// current player car, spawns cars from templates, and holds the vehicle list (the data asset
// "VehicleList": car templates by catalogue index, the same order as the garage's catalogue).
//
// One live instance per scene (static `instance`); a later copy removes itself. Scenes that need
// other settings than the defaults place one; otherwise the first call to get() makes one on an
// object named "VehicleSceneManager". It does not survive a scene load.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/car_physics/wheel_tuning.h"
#include "platform/engine/core/asset_key.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane {

class Engine;
class VehicleController;

// One entry of the vehicle list: an engine template that builds a car with a VehicleController,
// and that template's factory wheel tuning (for the tuning screen's reset).
struct VehicleTemplate {
    std::string name;  // engine template name; copies are named "<name>(Clone)"
    WheelTuning wheel_tuning;
};

// The vehicle list data asset.
struct VehicleList {
    static constexpr AssetKey<VehicleList> kAsset{"VehicleList"};
    std::vector<VehicleTemplate> vehicles;
    int size() const { return static_cast<int>(vehicles.size()); }
    // nullptr outside 0..size-1.
    const VehicleTemplate* at(int index) const;
};

class VehicleSceneManager : public Component {
  public:
    static inline Ref<VehicleSceneManager> instance;

    // The live instance of this engine's scene, made when there is none.
    static VehicleSceneManager& get(Engine& engine);
    // The vehicle list asset, or nullptr when none was registered.
    static std::shared_ptr<VehicleList> vehicle_list(Engine& engine);

    // ---- settings ----
    // Load the stored wheel tuning onto a car when it is registered as the player car.
    bool load_wheel_tuning_on_register = true;
    // While no player car is registered, the first active car of the scene counts as the player
    // car. The garage turns this on: there only the car on show is active.
    bool active_car_is_player = false;

    // ---- the player car ----
    // The registered player car while it lives and is active; else (with active_car_is_player)
    // the first active car; else nullptr.
    VehicleController* player_car() const;
    // Makes `car` the player car: tags its object "Player", gives it a PlayerDriver when it has
    // no driver of its own, applies the two flags, and loads its wheel tuning when that is on.
    void register_player_car(VehicleController* car, bool controllable, bool engine_running);
    void clear_player_car();

    // Builds an active copy of a car template at the pose and returns its controller (nullptr,
    // with one error line, when the template is unknown or builds no VehicleController). With
    // `register_player` the copy becomes the player car with the other two flags; otherwise the
    // two flags are put on the car as they are.
    VehicleController* spawn(const std::string& template_name, const Vec3& position,
                             const Quat& rotation, bool register_player, bool controllable,
                             bool engine_running);
    VehicleController* spawn(const VehicleTemplate& entry, const Vec3& position,
                             const Quat& rotation, bool register_player, bool controllable,
                             bool engine_running);

    std::string type_name() const override { return "VehicleSceneManager"; }

  protected:
    void on_create() override;
    void on_destroy() override;

  private:
    Ref<VehicleController> player_;
};

// The current player car of the engine's scene, or nullptr.
VehicleController* current_player_car(Engine& engine);

}  // namespace pitlane

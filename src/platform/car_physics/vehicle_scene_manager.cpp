/*
 * Keeps track of which car is the player's and puts new cars into the scene from engine templates.
 * A spawned car goes either through registration, which tags it and makes sure it has a driver, or
 * straight to having its control flag and engine state set. Lookups then read the registered
 * reference, checking it on each call because the car may have been destroyed or switched off
 * since. The manager is shared through one static reference, so callers compare its engine with
 * their own before using it.
 */
#include "platform/car_physics/vehicle_scene_manager.h"

#include "platform/car_physics/player_driver.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/waypoint_driver.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/single_instance.h"
#include "platform/engine/core/tags.h"

namespace pitlane {

const VehicleTemplate* VehicleList::at(int index) const {
    // The test runs on the signed index, before the cast would turn -1 into a huge position. With
    // three entries, 0 to 2 are valid, while 3 and -1 give nullptr.
    if (index < 0 || index >= size()) return nullptr;
    return &vehicles[static_cast<size_t>(index)];
}

VehicleSceneManager& VehicleSceneManager::get(Engine& engine) {
    if (VehicleSceneManager* m = instance.get(); m && &m->engine() == &engine) return *m;
    SceneObject* obj = engine.create_object("VehicleSceneManager");
    // Taken as the instance at once: a scene builder may spawn cars before on_create runs.
    VehicleSceneManager* m = obj->add<VehicleSceneManager>();
    instance = m;
    return *m;
}

std::shared_ptr<VehicleList> VehicleSceneManager::vehicle_list(Engine& engine) {
    return engine.asset(VehicleList::kAsset);
}

void VehicleSceneManager::on_create() {
    keep_single_instance(instance, *this);
}

void VehicleSceneManager::on_destroy() {
    release_single_instance(instance, *this);
}

VehicleController* VehicleSceneManager::player_car() const {
    // A registered car that is switched off is passed over but not forgotten, so it counts again
    // once it is active.
    if (VehicleController* car = player_.get(); car && car->object().active_in_hierarchy()) {
        return car;
    }
    if (active_car_is_player) return engine().find_object_of_type<VehicleController>();
    return nullptr;
}

void VehicleSceneManager::register_player_car(VehicleController* car, bool controllable,
                                              bool engine_running) {
    if (!car) return;
    // Registering the same car again skips this, and an old car that has since been given another
    // tag keeps it.
    if (VehicleController* old = player_.get();
        old && old != car && old->compare_tag(builtin_tags::kPlayer)) {
        old->object().set_tag(std::string(builtin_tags::kUntagged));
    }
    player_ = car;
    SceneObject& obj = car->object();
    obj.set_tag(std::string(builtin_tags::kPlayer));
    // A car that already follows waypoints stays under that driver even as the player car.
    if (!obj.get<PlayerDriver>() && !obj.get<WaypointDriver>()) obj.add<PlayerDriver>();
    car->can_control = controllable;
    if (engine_running) {
        car->start_engine();
    } else {
        car->kill_engine();
    }
    if (load_wheel_tuning_on_register) wheel_tuning::load(car);
}

void VehicleSceneManager::clear_player_car() {
    player_.reset();
}

VehicleController* VehicleSceneManager::spawn(const std::string& template_name,
                                              const Vec3& position, const Quat& rotation,
                                              bool register_player, bool controllable,
                                              bool engine_running) {
    SceneObject* root = engine().instantiate(template_name, position, rotation);
    if (!root) return nullptr;
    VehicleController* car = root->get<VehicleController>();
    if (!car) {
        log_error("Template \"" + template_name + "\" builds no VehicleController");
        // The copy is already in the scene by now, so it is removed before reporting failure.
        root->destroy();
        return nullptr;
    }
    if (register_player) {
        register_player_car(car, controllable, engine_running);
    } else {
        car->can_control = controllable;
        if (engine_running) {
            car->start_engine();
        } else {
            car->kill_engine();
        }
    }
    return car;
}

VehicleController* VehicleSceneManager::spawn(const VehicleTemplate& entry, const Vec3& position,
                                              const Quat& rotation, bool register_player,
                                              bool controllable, bool engine_running) {
    return spawn(entry.name, position, rotation, register_player, controllable, engine_running);
}

VehicleController* current_player_car(Engine& engine) {
    VehicleSceneManager* m = VehicleSceneManager::instance.get();
    // Unlike get(), asking here never creates a manager.
    if (!m || &m->engine() != &engine) return nullptr;
    return m->player_car();
}

}  // namespace pitlane

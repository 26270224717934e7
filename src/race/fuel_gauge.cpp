/*
 * Looks the player's car up anew each frame; while there is none, the bar and text keep their last
 * values.
 */
#include "race/fuel_gauge.h"

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/format.h"

namespace pitlane::race {

void FuelGauge::on_first_frame() {
    if (!switch_on_consumption) return;
    if (VehicleController* car = current_player_car(engine())) car->use_fuel = true;
}

void FuelGauge::on_frame() {
    const VehicleController* car = current_player_car(engine());
    if (!car) return;
    // A tank without capacity reads as empty instead of dividing by zero; 3 of 12 litres gives
    // 0.25.
    const float full = car->fuel_tank_capacity > 0 ? car->fuel_tank / car->fuel_tank_capacity : 0;
    if (bar) bar->set_value_without_notify(full);
    if (litres) litres->set_text("FUEL " + format::fixed1(car->fuel_tank) + " L");
}

}  // namespace pitlane::race

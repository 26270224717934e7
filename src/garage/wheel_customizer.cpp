#include "garage/wheel_customizer.h"

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/car_physics/wheel_tuning.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"
#include "state/t_money.h"

namespace pitlane::garage {

namespace {

void show(const Ref<Slider>& slider, float v) {
    if (slider) slider->set_value_without_notify(v);
}

}  // namespace

void WheelCustomizer::on_first_frame() {
    tMoney = engine().find_object_of_type<T_Money>();
    // The showroom car already wears what was bought; storing it here would write the factory
    // values over a purchase whenever the car had not loaded it.
    CheckUIs();
    if (BuyPrice) BuyPrice->set_active(false);
}

void WheelCustomizer::SaveStats() {
    wheel_tuning::save(current_player_car(engine()));
}

void WheelCustomizer::LoadStats() {
    // Back must drop a change on a car that never bought any tuning too, so a missing key is the
    // factory value rather than whatever the slider left on the car.
    wheel_tuning::load_bought(current_player_car(engine()));
    CheckUIs();
}

void WheelCustomizer::ResetStats() {
    VehicleController* car = current_player_car(engine());
    const auto list = VehicleSceneManager::vehicle_list(engine());
    const VehicleTemplate* entry =
        list ? list->at(prefs().get_int(keys::kSelectedPlayerCarIndex, 0)) : nullptr;
    if (car && entry) wheel_tuning::reset(car, entry->wheel_tuning);
    CheckUIs();
}

void WheelCustomizer::CheckUIs() {
    const VehicleController* car = current_player_car(engine());
    if (!car) return;
    const WheelTuning t = wheel_tuning::read(car);
    show(frontOffset, t.front_offset_m);
    show(rearOffset, t.rear_offset_m);
    show(frontCamber, t.front_camber_deg);
    show(rearCamber, t.rear_camber_deg);
    show(frontSuspensionDistances, t.front_suspension_distance_m);
    show(rearSuspensionDistances, t.rear_suspension_distance_m);
}

void WheelCustomizer::changed(Slider* slider, void (*set)(VehicleController*, float)) {
    if (slider) set(current_player_car(engine()), slider->value());
    if (BuyPrice) BuyPrice->set_active(true);
}

void WheelCustomizer::SetFrontOffsetsBySlider(Slider* s) {
    changed(s, wheel_tuning::set_front_offset);
}
void WheelCustomizer::SetRearOffsetsBySlider(Slider* s) {
    changed(s, wheel_tuning::set_rear_offset);
}
void WheelCustomizer::SetFrontCambersBySlider(Slider* s) {
    changed(s, wheel_tuning::set_front_camber);
}
void WheelCustomizer::SetRearCambersBySlider(Slider* s) {
    changed(s, wheel_tuning::set_rear_camber);
}
void WheelCustomizer::SetFrontSuspensionDistancesBySlider(Slider* s) {
    changed(s, wheel_tuning::set_front_suspension_distance);
}
void WheelCustomizer::SetRearSuspensionDistancesBySlider(Slider* s) {
    changed(s, wheel_tuning::set_rear_suspension_distance);
}

void WheelCustomizer::SetCustomizationMode(bool state) {
    VehicleController* car = current_player_car(engine());
    if (!car) return;
    wheel_tuning::set_customization_mode(car, state);
    if (state) CheckUIs();
}

void WheelCustomizer::WheelCustomizeBUYButton() {
    if (!tMoney) return;
    if (tMoney->totalMoney < kPrice) {
        tMoney->PlayAudio(1);
        return;
    }
    if (!tMoney->Buy(kPrice, [this] { SaveStats(); })) {
        // Not kept: the car goes back to the tuning the save has.
        LoadStats();
        tMoney->PlayAudio(1);
        return;
    }
    if (BuyPrice) BuyPrice->set_active(false);
    tMoney->PlayAudio(0);
}

void WheelCustomizer::WheelCustBackButton() {
    LoadStats();
    // Nothing is left to buy once the changes are dropped: the price must not greet the next
    // visit to the screen.
    if (BuyPrice) BuyPrice->set_active(false);
}

}  // namespace pitlane::garage

// Wheel tuning: the ten values the garage's tuning screen changes, and the saved keys that carry
// them from the garage to a level. Each set operation puts one value on both wheels of an axle;
// front values are read from the front-left wheel and rear values from the rear-left wheel. Every
// operation does nothing when it is given no car.
//
// The keys are the car object's name followed by a fixed suffix ("Sparrow(Clone)_FrontCamber");
// the showroom copy and the car a level places are made from the same template, so they share
// the name and therefore the keys.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pitlane {

class VehicleController;

struct WheelTuning {
    float front_camber_deg = 0;  // negative tilts the top of the wheel inwards
    float rear_camber_deg = 0;
    float front_offset_m = 0;  // sideways, outwards from the wheel's base position
    float rear_offset_m = 0;
    float front_suspension_distance_m = 0.2f;  // suspension travel
    float rear_suspension_distance_m = 0.2f;
    float front_spring = 35000;  // N/m
    float rear_spring = 35000;
    float front_damper = 3500;  // N·s/m
    float rear_damper = 3500;
    bool operator==(const WheelTuning&) const = default;
};

namespace wheel_tuning {

// Suffixes of the saved keys, in the order they are written and loaded.
inline constexpr std::array<std::string_view, 10> kKeySuffixes = {
    "_FrontCamber",
    "_RearCamber",
    "_FrontOffset",
    "_RearOffset",
    "_FrontSuspensionsDistance",
    "_RearSuspensionsDistance",
    "_FrontSuspensionsSpring",
    "_RearSuspensionsSpring",
    "_FrontSuspensionsDamper",
    "_RearSuspensionsDamper",
};

// Values outside these limits (a bad slider range, a damaged save) are clamped to them, and a
// value that is not a number leaves the wheels as they are, so a car always stays drivable.
inline constexpr float kMaxCamberDeg = 20;
inline constexpr float kMaxOffsetM = 0.3f;
inline constexpr float kMinSuspensionDistanceM = 0.02f;
inline constexpr float kMaxSuspensionDistanceM = 1.0f;
inline constexpr float kMinSpring = 1000;
inline constexpr float kMaxSpring = 500000;
inline constexpr float kMaxDamper = 100000;

void set_front_offset(VehicleController* car, float offset_m);
void set_rear_offset(VehicleController* car, float offset_m);
void set_front_camber(VehicleController* car, float camber_deg);
void set_rear_camber(VehicleController* car, float camber_deg);
void set_front_suspension_distance(VehicleController* car, float distance_m);
void set_rear_suspension_distance(VehicleController* car, float distance_m);
void set_front_suspension_spring(VehicleController* car, float spring);
void set_rear_suspension_spring(VehicleController* car, float spring);
void set_front_suspension_damper(VehicleController* car, float damper);
void set_rear_suspension_damper(VehicleController* car, float damper);

// The car's present ten values (front-left and rear-left wheels); defaults without a car.
WheelTuning read(const VehicleController* car);
// Puts all ten values on the car with the set operations, in key order.
void apply(VehicleController* car, const WheelTuning& tuning);

// The saved key of one suffix for a car object name: key("Car(Clone)", "_RearOffset").
std::string key(std::string_view car_name, std::string_view suffix);

// Writes the ten keys from the car's present values.
void save(VehicleController* car);
// Reads the ten keys, each with the car's present value as the default, and applies them.
void load(VehicleController* car);
// Reads the ten keys, each with the car's factory value as the default, and applies them: what
// the player last bought, whatever was tried on the car since.
void load_bought(VehicleController* car);
// Applies a template's values; stores nothing.
void reset(VehicleController* car, const WheelTuning& template_values);
void reset(VehicleController* car, const VehicleController* template_car);

// The tuning screen's customization mode on the car (see VehicleController).
void set_customization_mode(VehicleController* car, bool on);

}  // namespace wheel_tuning
}  // namespace pitlane

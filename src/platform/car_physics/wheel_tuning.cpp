/*
 * Stores suspension, camber and offset values on the wheels of a car, reads them back, and moves
 * them to and from its saved preferences. The named setters pass a front or rear flag to five
 * helpers, which reject non-finite input, clamp the rest and write through one axle loop. One
 * table pairs each WheelTuning field with its setter, and apply, save and the two loads walk that
 * table instead of naming the fields. Saving and loading also index the suffix list with the
 * table's row number, so the two orders must agree.
 */
#include "platform/car_physics/wheel_tuning.h"

#include <algorithm>
#include <cmath>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::wheel_tuning {

namespace {

using Pos = WheelPosition;

// Runs `fn` on both wheels of an axle whose collider exists.
template <typename Fn>
void on_axle(VehicleController* car, bool front, Fn fn) {
    // The one null check for the setters: they pass the car on unchecked, and the lambda in
    // set_offset uses it only once a wheel has been found.
    if (!car) return;
    for (Pos p : front ? std::array{Pos::FrontLeft, Pos::FrontRight}
                       : std::array{Pos::RearLeft, Pos::RearRight}) {
        VehicleWheel& w = car->wheel(p);
        // A wheel without a collider is skipped altogether, so its offset and camber are not
        // written either, although those two live on the wheel itself.
        if (WheelCollider* c = w.collider.get()) fn(p, w, *c);
    }
}

void set_offset(VehicleController* car, bool front, float v) {
    // This has to come before the clamp, which would let a NaN through and would turn an infinity
    // into a limit value.
    if (!std::isfinite(v)) return;
    // The limit is the same both ways: 0.5 becomes 0.3 and -0.5 becomes -0.3.
    v = std::clamp(v, -kMaxOffsetM, kMaxOffsetM);
    on_axle(car, front, [&](Pos p, VehicleWheel& w, WheelCollider&) {
        w.offset_m = v;
        // Called per wheel once its new offset is stored. Of the five helpers only this one asks
        // the car for a refresh.
        car->refresh_wheel_geometry(p);
    });
}

void set_camber(VehicleController* car, bool front, float v) {
    if (!std::isfinite(v)) return;
    v = std::clamp(v, -kMaxCamberDeg, kMaxCamberDeg);
    on_axle(car, front, [&](Pos, VehicleWheel& w, WheelCollider&) { w.camber_deg = v; });
}

void set_distance(VehicleController* car, bool front, float v) {
    if (!std::isfinite(v)) return;
    // The lower limit is above zero, so a request for 0 leaves 0.02 m of travel.
    v = std::clamp(v, kMinSuspensionDistanceM, kMaxSuspensionDistanceM);
    on_axle(car, front, [&](Pos, VehicleWheel&, WheelCollider& c) { c.suspension_distance = v; });
}

void set_spring(VehicleController* car, bool front, float v) {
    if (!std::isfinite(v)) return;
    v = std::clamp(v, kMinSpring, kMaxSpring);
    on_axle(car, front,
            [&](Pos, VehicleWheel&, WheelCollider& c) { c.suspension_spring.spring = v; });
}

void set_damper(VehicleController* car, bool front, float v) {
    if (!std::isfinite(v)) return;
    // Unlike the spring, the damper may go down to zero; negative values become 0.
    v = std::clamp(v, 0.0f, kMaxDamper);
    on_axle(car, front,
            [&](Pos, VehicleWheel&, WheelCollider& c) { c.suspension_spring.damper = v; });
}

using Setter = void (*)(VehicleController*, float);
using Field = float WheelTuning::*;

// The key table: suffix order, the value in WheelTuning, and the set operation.
struct KeyRow {
    Field field;
    Setter set;
};
// Row i belongs to suffix i in kKeySuffixes. Moving a row in only one of the two lists would store
// a value under another value's key, such as a camber under an offset key. A new value needs a row
// here and a suffix there, with both array sizes raised.
constexpr std::array<KeyRow, 10> kRows = {{
    {&WheelTuning::front_camber_deg, set_front_camber},
    {&WheelTuning::rear_camber_deg, set_rear_camber},
    {&WheelTuning::front_offset_m, set_front_offset},
    {&WheelTuning::rear_offset_m, set_rear_offset},
    {&WheelTuning::front_suspension_distance_m, set_front_suspension_distance},
    {&WheelTuning::rear_suspension_distance_m, set_rear_suspension_distance},
    {&WheelTuning::front_spring, set_front_suspension_spring},
    {&WheelTuning::rear_spring, set_rear_suspension_spring},
    {&WheelTuning::front_damper, set_front_suspension_damper},
    {&WheelTuning::rear_damper, set_rear_suspension_damper},
}};

}  // namespace

void set_front_offset(VehicleController* car, float v) {
    set_offset(car, true, v);
}
void set_rear_offset(VehicleController* car, float v) {
    set_offset(car, false, v);
}
void set_front_camber(VehicleController* car, float v) {
    set_camber(car, true, v);
}
void set_rear_camber(VehicleController* car, float v) {
    set_camber(car, false, v);
}
void set_front_suspension_distance(VehicleController* car, float v) {
    set_distance(car, true, v);
}
void set_rear_suspension_distance(VehicleController* car, float v) {
    set_distance(car, false, v);
}
void set_front_suspension_spring(VehicleController* car, float v) {
    set_spring(car, true, v);
}
void set_rear_suspension_spring(VehicleController* car, float v) {
    set_spring(car, false, v);
}
void set_front_suspension_damper(VehicleController* car, float v) {
    set_damper(car, true, v);
}
void set_rear_suspension_damper(VehicleController* car, float v) {
    set_damper(car, false, v);
}

// Only the left wheel of each axle is looked at, so a right wheel that differs goes unnoticed.
// Camber and offset come from the wheel; the suspension values come from its collider and keep the
// WheelTuning defaults (0.2 m, 35000, 3500) when there is none.
WheelTuning read(const VehicleController* car) {
    WheelTuning t;
    if (!car) return t;
    auto read_axle = [&](Pos p, float& camber, float& offset, float& distance, float& spring,
                         float& damper) {
        const VehicleWheel& w = car->wheel(p);
        camber = w.camber_deg;
        offset = w.offset_m;
        if (const WheelCollider* c = w.collider.get()) {
            distance = c->suspension_distance;
            spring = c->suspension_spring.spring;
            damper = c->suspension_spring.damper;
        }
    };
    read_axle(Pos::FrontLeft, t.front_camber_deg, t.front_offset_m, t.front_suspension_distance_m,
              t.front_spring, t.front_damper);
    read_axle(Pos::RearLeft, t.rear_camber_deg, t.rear_offset_m, t.rear_suspension_distance_m,
              t.rear_spring, t.rear_damper);
    return t;
}

// Each value passes through its setter, so limits hold here too: a tuning with a spring of 600000
// puts 500000 on the car.
void apply(VehicleController* car, const WheelTuning& tuning) {
    if (!car) return;
    for (const KeyRow& row : kRows) row.set(car, tuning.*row.field);
}

// No separator is added between the parts, as each suffix brings its own leading underscore.
std::string key(std::string_view car_name, std::string_view suffix) {
    std::string k(car_name);
    k += suffix;
    return k;
}

void save(VehicleController* car) {
    if (!car) return;
    // Taken from the car after clamping, so what gets saved is what the wheels hold and not what
    // was asked for.
    const WheelTuning now = read(car);
    PrefsStore& prefs = car->prefs();
    for (size_t i = 0; i < kRows.size(); ++i) {
        prefs.set_float(key(car->name(), kKeySuffixes[i]), now.*kRows[i].field);
    }
}

void load(VehicleController* car) {
    if (!car) return;
    PrefsStore& prefs = car->prefs();
    for (size_t i = 0; i < kRows.size(); ++i) {
        // The default is read just before the set, so a missing key keeps what the car has.
        const float present = read(car).*kRows[i].field;
        // The stored number goes through the setter like any other, so a saved offset of 0.5
        // arrives on the wheels as 0.3.
        kRows[i].set(car, prefs.get_float(key(car->name(), kKeySuffixes[i]), present));
    }
}

// Differs from load only in the fallback: a key that was never saved gives the factory value,
// which undoes an unsaved change, where load would keep it.
void load_bought(VehicleController* car) {
    if (!car) return;
    PrefsStore& prefs = car->prefs();
    const WheelTuning& built = car->factory().wheels;
    for (size_t i = 0; i < kRows.size(); ++i) {
        kRows[i].set(car,
                     prefs.get_float(key(car->name(), kKeySuffixes[i]), built.*kRows[i].field));
    }
}

void reset(VehicleController* car, const WheelTuning& template_values) {
    apply(car, template_values);
}

// Copies by way of read, so the template's left wheels set both sides of this car. With either car
// null nothing changes.
void reset(VehicleController* car, const VehicleController* template_car) {
    if (!car || !template_car) return;
    apply(car, read(template_car));
}

void set_customization_mode(VehicleController* car, bool on) {
    if (car) car->set_customization_mode(on);
}

}  // namespace pitlane::wheel_tuning

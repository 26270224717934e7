/*
 * Derives the three read-outs late in each frame from the driver figure, its car's motor and the
 * walker. The walker's control outranks the driver's state and also blanks speed and altitude,
 * even if the driver still sits in a car. Numbers are compared with the last ones shown before any
 * formatting is done.
 */
#include "vehicles/drive_status.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/engine/ui/text.h"
#include "vehicles/aircraft.h"
#include "vehicles/car_model_control.h"
#include "vehicles/car_motor.h"
#include "vehicles/physics_character_controller.h"
#include "vehicles/third_person_user_control.h"

namespace pitlane::vehicles {

namespace {

void show(Text* t, const char* s) {
    if (t && std::strcmp(t->text.c_str(), s) != 0) t->text.assign(s);
}

// Null unless the driver is inside and both the car and its motor exist, so callers test one
// pointer.
CarMotor* driven_car(const PhysicsCharacterController* d) {
    if (!d || !d->insideVehicle) return nullptr;
    CarModelControl* car = d->targetCar.get();
    return car ? car->carMotor.get() : nullptr;
}

}  // namespace

bool DriveStatus::walker_has_controls() const {
    const ThirdPersonUserControl* w = walker.get();
    return w && w->is_active_and_enabled();
}

const char* DriveStatus::state_name() const {
    if (walker_has_controls()) return "walker";
    const PhysicsCharacterController* d = driver.get();
    if (!d) return "";
    if (CarMotor* m = driven_car(d)) {
        // board() sets hasDriver for a driver's entry point but not for a passenger's, who reads
        // as seated.
        if (!m->hasDriver) return "seated";
        return m->wheelsUp ? "flying" : "driving";
    }
    if (d->insideVehicle) return "seated";
    if (d->stop) return "standing";
    return d->usingCar ? "to car" : "walking";
}

void DriveStatus::on_late_frame() {
    show(state.get(), state_name());
    // While the player walks, the car the driver sat in is not theirs to read.
    CarMotor* m = walker_has_controls() ? nullptr : driven_car(driver.get());
    char buf[32];
    // -1 means no reading: 42.6 shows as 43 mph, while a negative number blanks the text.
    const int mph = m ? static_cast<int>(std::lround(m->velocity)) : -1;
    if (mph != shown_mph_) {
        shown_mph_ = mph;
        if (mph >= 0) {
            std::snprintf(buf, sizeof buf, "%d mph", mph);
        } else {
            buf[0] = '\0';
        }
        show(speed.get(), buf);
    }
    Aircraft* air = m ? m->object().get<Aircraft>() : nullptr;
    const int alt = air && m->wheelsUp ? static_cast<int>(std::lround(air->Altitude)) : -1;
    // The cached altitude starts at -2, so the first pass without an aircraft (-1) still clears
    // the text.
    if (alt != shown_altitude_) {
        shown_altitude_ = alt;
        if (alt >= 0) {
            std::snprintf(buf, sizeof buf, "ALT %d m", alt);
        } else {
            buf[0] = '\0';
        }
        show(altitude.get(), buf);
    }
}

}  // namespace pitlane::vehicles

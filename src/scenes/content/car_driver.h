// The drivers of the race cars: a figure in the driver's seat, hands on a steering wheel that
// turns with the car's steering, behind glass that shows them. Added to every car template as a
// car part; it seats a driver only in cars built for the race (the showroom's car stays empty).
#pragma once

namespace pitlane {
class Engine;
}  // namespace pitlane

namespace pitlane::scenes {

// Registers the "driver" car part; call after the "looks" part (it changes that part's glass).
void register_car_driver(Engine& engine);

}  // namespace pitlane::scenes

// A flat test ground for cars: the car test command and the vehicle tests drive on it.
#pragma once

namespace pitlane {

class Engine;

struct FlatGroundDef {
    float length_m = 1000;  // along +z, from z = -100
    float width_m = 300;    // across x, centred on 0
};

// The ground's top is at y = 0. Made of 100 m tiles, since long thin rays against one huge box
// lose precision.
void build_flat_ground(Engine& engine, const FlatGroundDef& def);

}  // namespace pitlane

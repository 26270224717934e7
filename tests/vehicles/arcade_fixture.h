// A flat ground with the scene's "Skidmarks" and arcade cars on four raycast wheels (front
// wheels steer, rear wheels drive), built the way the open map builds them but smaller; and
// the keys held on every frame.
#pragma once

#include <set>
#include <vector>

#include "platform/car_physics/flat_ground.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "vehicles/aircraft.h"
#include "vehicles/car_motor.h"
#include "vehicles/skidmarks.h"

namespace pitlane::testing {

// Shared with the flight tests, which divide by it to work out the speed a push should give. The
// wheel springs below carry this mass, so changing it alone changes how the car sits.
inline constexpr float kCarMass = 12000;

struct ArcadeWorld {
    // Declared before the engine and so destroyed after it, which keeps the capture open while the
    // engine shuts down.
    ScopedLogCapture log;
    Engine engine;
    std::set<Key> held;  // keys down on every frame

    explicit ArcadeWorld(bool with_ground = true, bool with_skidmarks = true) {
        if (with_ground) build_flat_ground(engine, {.length_m = 600});
        if (with_skidmarks) engine.create_object("Skidmarks")->add<vehicles::Skidmarks>();
        // The script captures this, so the world must stay where it was built. Every frame it also
        // releases each key not in the held set, so a test presses keys through that set and not
        // on the input directly.
        engine.set_input_script([this](Engine& e) {
            for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
                const Key key = static_cast<Key>(k);
                held.count(key) ? e.input().press_key(key) : e.input().release_key(key);
            }
        });
    }

    // A car standing on the ground at `pos` (or floating, on a world without ground).
    vehicles::CarMotor* car(Vec3 pos = {0, 0, 0}, bool with_aircraft = false) {
        SceneObject* root = engine.create_object("ArcadeCar");
        root->transform().set_position(pos);
        // Batched so that the body, wheels, motor and optional aircraft are all present before the
        // batch ends.
        engine.begin_creation_batch();
        auto* rb = root->add_configured<Rigidbody>([](Rigidbody& r) {
            r.mass = kCarMass;
            r.drag = 0.1f;
        });
        root->add_configured<BoxCollider>([](BoxCollider& b) {
            b.size = {2, 1.3f, 4.4f};
            // The box reaches from 0.45 to 1.75 above the root, which leaves its underside clear
            // of the ground so the wheels carry the car.
            b.center = {0, 1.1f, 0};
        });
        std::vector<vehicles::Wheel> wheels;
        for (float side : {-1.0f, 1.0f}) {
            for (float along : {1.0f, -1.0f}) {
                SceneObject* w = engine.create_object("Wheel", &root->transform());
                // The hub is 0.55 up and the radius 0.4, leaving a gap of 0.15 for the 0.3
                // suspension to bridge.
                w->transform().set_local_position({side * 0.88f, 0.55f, along * 1.45f});
                auto* wc = w->add_configured<WheelCollider>([](WheelCollider& c) {
                    c.radius = 0.4f;
                    c.suspension_distance = 0.3f;
                    c.suspension_spring.spring = 500000;
                    c.suspension_spring.damper = 30000;
                    c.suspension_spring.target_position = 0.08f;
                    c.mass = 40;
                });
                SceneObject* model = engine.create_object("WheelModel", &root->transform());
                // The pair at along = 1 steers and the pair at -1 drives.
                wheels.push_back(
                    {.collider = wc, .wheelModel = model, .drive = along<0, .steer = along> 0});
            }
        }
        auto* motor = root->add_configured<vehicles::CarMotor>([&](vehicles::CarMotor& m) {
            m.wheels = std::move(wheels);
            m.body = rb;
            m.centerOfMass = {0, 0.35f, 0};
        });
        if (with_aircraft) root->add<vehicles::Aircraft>();
        engine.end_creation_batch();
        return motor;
    }

    // Adding 0.5 rounds to the nearest frame, as the cast alone would drop a frame when the
    // product falls just short.
    void seconds(double s) { engine.run_frames(static_cast<int>(s * 60 + 0.5)); }
    // Needs a world built with skidmarks, since the object must exist to be found.
    vehicles::Skidmarks* skidmarks() const {
        return engine.find("Skidmarks")->get<vehicles::Skidmarks>();
    }
};

}  // namespace pitlane::testing

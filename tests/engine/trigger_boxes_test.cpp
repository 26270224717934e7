// Box triggers against bodies made of boxes are answered by our own separating-axis test:
// rotated boxes that touch do, boxes a hair apart do not.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"

using namespace pitlane;

namespace {

struct Counter : Component {
    int enters = 0;
    void on_trigger_enter(Collider&) override { ++enters; }
};

struct Case {
    const char* what;
    Vec3 body_pos;
    Vec3 body_euler;
    bool touches;
};

TEST(TriggerBoxes, RotatedBoxesMeetExactly) {
    // The trigger: 2 m cube turned 45° about y, so it reaches sqrt(2) m along x. The body: two
    // 1 m cubes side by side along z.
    const float reach = std::sqrt(2.0f) + 0.5f;
    for (const Case& c : {
             Case{"corner into the face", {reach - 0.1f, 0, 0}, {0, 0, 0}, true},
             Case{"just short of the corner", {reach + 0.1f, 0, 0}, {0, 0, 0}, false},
             Case{"only the second box reaches", {0, 0, -2.8f}, {0, 0, 0}, true},
             Case{"far above", {0, 2.2f, 0}, {0, 0, 0}, false},
             Case{"edge on edge, turned", {1.9f, 0, 0}, {0, 45, 45}, true},
             Case{"edge on edge, apart", {2.3f, 0, 0}, {0, 45, 45}, false},
         }) {
        SCOPED_TRACE(c.what);
        ScopedLogCapture quiet;
        Engine engine;
        SceneObject* gate = engine.create_object("Gate");
        gate->transform().set_euler_angles({0, 45, 0});
        auto* trigger = gate->add<BoxCollider>();
        trigger->is_trigger = true;
        trigger->size = {2, 2, 2};
        auto* counter = gate->add<Counter>();

        SceneObject* body = engine.create_object("Body");
        body->transform().set_position(c.body_pos);
        body->transform().set_euler_angles(c.body_euler);
        auto* rb = body->add<Rigidbody>();
        rb->use_gravity = false;
        rb->is_kinematic = true;
        for (float z : {0.0f, 1.0f}) {
            SceneObject* part = engine.create_object("Part", &body->transform());
            part->transform().set_local_position({0, 0, z});
            part->add<BoxCollider>()->size = {1, 1, 1};
        }
        engine.run_frames(6);
        EXPECT_EQ(counter->enters > 0, c.touches);
    }
}

}  // namespace

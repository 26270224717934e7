// The cameras keep clear of the car the camera target sits in: one that ends up inside the body
// box (a short orbit, the chase camera swung round) is moved out to the box's surface, straight
// away from its centre but never down through the floor, whatever way the car faces; one
// outside, or a target on foot, is left.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "vehicles/cam_target.h"
#include "vehicles/camera_clearance.h"

using namespace pitlane;
using pitlane::vehicles::CameraClearance;
using pitlane::vehicles::CamTarget;

namespace {

struct Rig {
    Engine engine;
    SceneObject* car = nullptr;
    SceneObject* seat = nullptr;
    SceneObject* walker = nullptr;
    SceneObject* cam = nullptr;
    CamTarget* target = nullptr;
    BoxCollider* box = nullptr;
    explicit Rig(float yaw) {
        car = engine.create_object("Car");
        car->transform().set_position({10, 0, 5});
        car->transform().set_euler_angles({0, yaw, 0});
        car->add_configured<Rigidbody>([](Rigidbody& r) { r.is_kinematic = true; });
        box = car->add<BoxCollider>();
        box->size = {2, 1.6f, 4.4f};
        box->center = {0, 1.25f, 0};
        seat = engine.create_object("Seat", &car->transform());
        seat->transform().set_local_position({-0.4f, 0.9f, 0.2f});
        walker = engine.create_object("Walker");
        target = engine.create_object("CamTarget")->add<CamTarget>();
        cam = engine.create_object("Camera");
        engine.create_object("Clearance")->add_configured<CameraClearance>([&](CameraClearance& c) {
            c.cameras = {cam};
            c.camTarget = target;
        });
    }
    // The camera in the car's own frame, relative to the box's centre.
    Vec3 local_cam() const {
        return car->transform().inverse_transform_point(cam->transform().position()) - box->center;
    }
};

TEST(CameraClearance, ACameraInsideTheCarIsMovedOutAwayFromItsCentre) {
    struct Case {
        float yaw;
        Vec3 local;  // where the camera's own rule put it, from the box centre, car frame
    };
    for (const Case& c :
         {Case{0, {0.2f, 0.1f, -1.0f}}, Case{90, {0.5f, 0.3f, 0.4f}},
          Case{215, {-0.9f, -0.2f, 1.9f}}, Case{30, {0, 0, 0}}, Case{120, {0.1f, -0.5f, 0.2f}}}) {
        SCOPED_TRACE(c.yaw);
        Rig r(c.yaw);
        r.target->target = r.seat;
        r.engine.frame();
        r.cam->transform().set_position(
            r.car->transform().transform_point(r.box->center + c.local));
        r.engine.frame();
        const Vec3 p = r.local_cam();
        const Vec3 half = r.box->size * 0.5f + Vec3(0.6f);
        // On the grown box's surface: one axis at its face, none inside.
        const float out =
            std::max({std::abs(p.x) / half.x, std::abs(p.y) / half.y, std::abs(p.z) / half.z});
        EXPECT_NEAR(out, 1.0f, 1e-3f) << p.x << " " << p.y << " " << p.z;
        // Out the way it was from the centre, but never down: level instead of under the floor.
        const Vec3 way{c.local.x, std::max(c.local.y, 0.0f), c.local.z};
        if (glm::length(way) > 0) {
            EXPECT_GT(glm::dot(glm::normalize(p), glm::normalize(way)), 0.999f);
            EXPECT_GE(p.y, -1e-4f) << "not under the floor";
        } else {
            EXPECT_GT(p.y, 0);  // straight up out of the roof
        }
    }
}

TEST(CameraClearance, ACameraOutsideOrATargetOnFootIsLeftWhereItIs) {
    Rig r(0);
    r.target->target = r.seat;
    r.engine.frame();
    const Vec3 outside = r.car->transform().transform_point(r.box->center + Vec3{0, 1, -8});
    r.cam->transform().set_position(outside);
    r.engine.frame();
    EXPECT_LT(glm::distance(r.cam->transform().position(), outside), 1e-4f);
    r.target->target = r.walker;  // on foot: the car is nobody's
    const Vec3 inside = r.car->transform().transform_point(r.box->center);
    r.cam->transform().set_position(inside);
    r.engine.frame();
    EXPECT_LT(glm::distance(r.cam->transform().position(), inside), 1e-4f);
}

}  // namespace

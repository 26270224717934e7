// The garage's viewpoint camera glides to the viewpoint its buttons pick, always looking at its
// target.
#include <gtest/gtest.h>

#include "garage/garage_camera.h"
#include "platform/engine/core/engine.h"

namespace pitlane::garage {
namespace {

// Drives the camera through whole frames and measures its distance to the chosen viewpoint. The
// camera starts away from the viewpoints, takes the first as its goal, then switches to the
// second, while its forward direction must keep pointing at the target object.
TEST(GarageCamera, GlidesToThePickedViewpointLookingAtTheTarget) {
    Engine engine;
    SceneObject* look = engine.create_object("Car");
    look->transform().set_position({0, 0.5f, 0});
    std::vector<SceneObject*> points;
    for (const Vec3 p : {Vec3{0, 2, -6}, Vec3{5, 1.5f, 0}, Vec3{0, 6, 0.1f}}) {
        points.push_back(engine.create_object("Point"));
        points.back()->transform().set_position(p);
    }
    SceneObject* rig = engine.create_object("GarageCamera");
    rig->transform().set_position({0, 10, -20});
    auto* cam = rig->add_configured<GarageCamera>([&](GarageCamera& c) {
        c.target = look;
        c.smoothTime = 3;
        for (SceneObject* p : points) c.points.emplace_back(p);
    });
    auto looks_at_car = [&] {
        const Vec3 to = glm::normalize(look->transform().position() - rig->transform().position());
        // The dot product of two unit vectors is the cosine of the angle between them, so 0.999
        // allows under three degrees.
        return glm::dot(rig->transform().forward(), to) > 0.999f;
    };
    engine.frame();
    EXPECT_EQ(cam->currentTarget.get(), points[0]);
    // Each frame covers smoothTime × dt of the way that is left: closer, never past it.
    const float before =
        glm::distance(rig->transform().position(), points[0]->transform().position());
    engine.frame();
    const float after =
        glm::distance(rig->transform().position(), points[0]->transform().position());
    // With smoothTime 3 and a 1/60 s frame, 0.05 of the gap closes and 0.95 remains.
    EXPECT_NEAR(after, before * (1 - 3.0f / 60), 1e-3f);
    EXPECT_TRUE(looks_at_car());
    // 0.95 to the power 300 is about 2e-7, so a gap of some 16 units ends far below 0.01.
    engine.run_frames(300);
    EXPECT_LT(glm::distance(rig->transform().position(), points[0]->transform().position()), 0.01f);
    cam->SwitchTarget(1);
    engine.run_frames(300);
    EXPECT_LT(glm::distance(rig->transform().position(), points[1]->transform().position()), 0.01f);
    EXPECT_TRUE(looks_at_car());
    // Indices 0 to 2 exist; another one leaves the current viewpoint in place.
    cam->SwitchTarget(7);  // no such viewpoint
    EXPECT_EQ(cam->currentTarget.get(), points[1]);
}

}  // namespace
}  // namespace pitlane::garage

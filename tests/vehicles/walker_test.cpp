// The third-person walker: the axes turned into a movement relative to the main camera, and
// the character's turn and step from it.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "vehicles/third_person_character.h"
#include "vehicles/third_person_user_control.h"

namespace pitlane::vehicles {

namespace {

// Steers a walker by two axis values and checks the movement vector made from them, then the turn
// and step the character makes of it. Walk builds the camera first, if one is wanted, and then the
// walker with its body, collider, animator, character and control. The input script captures the
// Walk itself and copies h and v into the axes, so a test sets those two fields and calls steps,
// and a Walk has to stay at the address it was built at.
struct Walk {
    ScopedLogCapture log;
    Engine engine;
    ThirdPersonUserControl* control = nullptr;
    ThirdPersonCharacter* character = nullptr;
    float h = 0, v = 0;

    explicit Walk(bool with_camera, Vec3 camera_euler = {0, 0, 0}) {
        if (with_camera) {
            SceneObject* c = engine.create_object("Main Camera");
            c->set_tag("MainCamera");
            c->transform().set_euler_angles(camera_euler);
            c->add<Camera>();
        }
        SceneObject* w = engine.create_object("Walker");
        // The scene has no ground, so gravity would pull the walker down and spoil the position
        // checks.
        w->add_configured<Rigidbody>([](Rigidbody& r) { r.use_gravity = false; });
        w->add<CapsuleCollider>();
        w->add<Animator>();
        character = w->add<ThirdPersonCharacter>();
        control = w->add<ThirdPersonUserControl>();
        engine.set_input_script([this](Engine& e) {
            e.input().set_axis("Horizontal", h);
            e.input().set_axis("Vertical", v);
        });
    }
    // Frames of 0.02 seconds, which the tests count as one fixed step each: ten steps are expected
    // to give ten moves.
    void steps(int n) { engine.run_frames(n, 0.02); }
};

}  // namespace

// The move is v × camera forward + h × camera right, with the forward flattened to the ground. At
// yaw -90 forward is -x and right is +z, so h = v = 1 gives (-1, 0, 1). That is longer than 1:
// shortening is left to the character.
TEST(ThirdPersonUserControl, TheAxesMoveRelativeToTheCameraOnTheGround) {
    struct Case {
        Vec3 camera;  // Euler degrees
        float h, v;
        Vec3 want;
    };
    // Each part of a unit vector at 45 degrees. The pitched case expects exactly this, so the
    // flattened forward must be brought back to length 1; without that, a pitch of 40 degrees
    // would shorten the move to about 0.77.
    const float s = std::sqrt(0.5f);
    for (const Case& c : {Case{{0, 0, 0}, 0, 1, {0, 0, 1}}, Case{{0, 90, 0}, 0, 1, {1, 0, 0}},
                          Case{{0, 90, 0}, 1, 0, {0, 0, -1}}, Case{{0, 180, 0}, 1, 0, {-1, 0, 0}},
                          Case{{40, 45, 0}, 0, 1, {s, 0, s}},  // pitched: flattened
                          Case{{0, -90, 0}, 1, 1, {-1, 0, 1}}}) {
        Walk w(true, c.camera);
        w.h = c.h;
        w.v = c.v;
        w.steps(1);
        EXPECT_NEAR(glm::distance(w.control->moveVec3, c.want), 0, 1e-4f)
            << "camera yaw " << c.camera.y << " pitch " << c.camera.x << " h " << c.h << " v "
            << c.v;
        EXPECT_NEAR(w.control->m_CamForward.y, 0, 1e-6f);
    }
}

// With the vertical axis held for five steps, a missing camera must end in the log message and a
// zero move, not in movement along the world's axes.
TEST(ThirdPersonUserControl, WithoutAMainCameraItSaysSoAndNeverMoves) {
    Walk w(false);
    w.v = 1;
    w.steps(5);
    EXPECT_TRUE(Log::get().contains(ThirdPersonUserControl::kNoCamera));
    EXPECT_EQ(w.control->moveVec3, Vec3(0, 0, 0));
    EXPECT_NEAR(glm::length(w.character->transform().position()), 0, 1e-5f);
}

TEST(ThirdPersonCharacter, ItTurnsTowardsTheMoveAndStepsForwardOnlyAlongItsOwnAxis) {
    // Sideways: a quarter turn wanted at the standing rate, no step.
    {
        Walk w(true);
        w.h = 1;
        w.steps(1);
        EXPECT_NEAR(w.character->m_TurnAmount, glm::half_pi<float>(), 1e-4f);
        // One step covers just 5.65 of the 90 degrees wanted, because the turn is made at a rate
        // and does not jump to the goal.
        EXPECT_NEAR(w.character->transform().euler_angles().y, 5.65f, 0.01f);
        EXPECT_NEAR(glm::length(w.character->transform().position()), 0, 1e-5f);
    }
    // Both axes full: cut to length 1 before use.
    {
        Walk w(true);
        w.h = 1;
        w.v = 1;
        w.steps(1);
        // The move (1, 0, 1) is scaled to (0.707, 0, 0.707) and its z part is the forward amount;
        // uncut it would be 1.
        EXPECT_NEAR(w.character->m_ForwardAmount, std::sqrt(0.5f), 1e-4f);
    }
    // Backwards: it turns to face the other way and still steps along its own forward axis.
    {
        Walk w(true);
        w.v = -1;
        w.steps(1);
        // A half turn can come out as +π or -π, depending on the sign of a zero, so just its size
        // is compared.
        EXPECT_NEAR(std::abs(w.character->m_TurnAmount), glm::pi<float>(), 1e-3f);
        const Vec3 p = w.character->transform().position();
        // Here move.z is -1 and its square is 1, so the sign is lost and the step has full length
        // along the walker's forward axis. The length is compared because the walker has started
        // to turn.
        EXPECT_NEAR(glm::length(p), w.character->MoveSpeed, 1e-4f) << "move.z² × MoveSpeed";
    }
    // Forward: one MoveSpeed per step and "Forward" rises towards 1.
    {
        Walk w(true);
        w.v = 1;
        w.steps(10);
        // MoveSpeed is a distance per step, not per second: the 0.02 seconds do not enter the sum.
        EXPECT_NEAR(w.character->transform().position().z, 10 * w.character->MoveSpeed, 1e-3f);
        EXPECT_GT(w.character->m_Animator->get_float("Forward"), 0.8f);
    }
}

}  // namespace pitlane::vehicles

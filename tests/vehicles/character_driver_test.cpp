// The point-and-click figure without vehicles: typed letters play its pain and death
// animations (a frame's text as a whole), a right click attacks towards the point, and it
// idles within half a metre of its target; and the race-car driver's hands on the wheel.
#include <gtest/gtest.h>

#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "vehicles/character_driver_controller.h"
#include "vehicles/player_animation.h"

namespace pitlane::vehicles {

namespace {

// A 100 m square floor whose top lies at y = 0 (centre at -0.5, 1 m thick), seen from 30 m
// straight above. Tests set typed, mouse and right, and the input script feeds them to the engine
// at each frame. The script captures this, so a Floor must not be copied or moved once built.
struct Floor {
    // Declared before the engine, so it is destroyed after it and still captures what the engine
    // logs while shutting down.
    ScopedLogCapture log;
    Engine engine;
    Camera* cam = nullptr;
    CharacterDriverController* figure = nullptr;
    std::string typed;
    Vec2 mouse{0, 0};
    bool right = false;
    Floor() {
        SceneObject* floor = engine.create_object("Floor");
        floor->transform().set_position({0, -0.5f, 0});
        floor->add<BoxCollider>()->size = {100, 1, 100};
        SceneObject* c = engine.create_object("Main Camera");
        c->set_tag("MainCamera");
        c->transform().set_position({0, 30, 0});
        c->transform().set_euler_angles({90, 0, 0});
        cam = c->add<Camera>();
        SceneObject* f = engine.create_object("Figure");
        f->add<Animator>();
        figure = f->add_configured<CharacterDriverController>(
            [&](CharacterDriverController& d) { d.floorPlane = floor; });
        engine.set_input_script([this](Engine& e) {
            e.input().add_text(typed);
            // Clearing the text makes it arrive in one frame only, whereas the mouse position and
            // button are sent again each frame until a test changes them.
            typed.clear();
            e.input().set_mouse_position(mouse);
            e.input().set_mouse_button(1, right);
        });
        engine.frame();
    }
    Animator& anim() { return *figure->animator; }
};

}  // namespace

TEST(CharacterDriverController, TypedLettersPlayPainAndDeathsAndTwoLettersMatchNothing) {
    struct Case {
        const char* text;
        bool pain;
        int death;
        bool non_combat;
    };
    // "ab" contains two valid letters yet triggers neither, and "P" shows that case matters. A new
    // Floor for each case keeps a trigger or Death value from leaking into the next.
    for (const Case& c :
         {Case{"p", true, 0, false}, Case{"a", false, 1, false}, Case{"b", false, 2, false},
          Case{"c", false, 3, false}, Case{"n", false, 0, true}, Case{"ab", false, 0, false},
          Case{"P", false, 0, false}}) {
        Floor f;
        f.typed = c.text;
        f.engine.frame();
        EXPECT_EQ(f.anim().get_trigger("Pain"), c.pain) << c.text;
        EXPECT_EQ(f.anim().get_int("Death"), c.death) << c.text;
        EXPECT_EQ(f.anim().get_bool("NonCombat"), c.non_combat) << c.text;
    }
}

TEST(CharacterDriverController, ARightClickAttacksTowardsThePointTwentyMetresOut) {
    Floor f;
    // The figure stands at the origin, so (3, 0, 4) is 5 m away in direction (0.6, 0, 0.8). Twenty
    // metres along that direction gives the expected attack point (12, 0, 16).
    const Vec3 s = f.cam->world_to_screen_point({3, 0, 4});
    f.mouse = {s.x, s.y};
    f.right = true;
    f.engine.frame();
    EXPECT_TRUE(f.figure->wasAttacking);
    EXPECT_TRUE(f.anim().get_trigger("Use"));
    EXPECT_NEAR(glm::distance(f.figure->attackPos, Vec3(12, 0, 16)), 0, 0.05f);
    EXPECT_TRUE(f.anim().get_bool("Idling")) << "it stops where it is";
    // The button stays down during these frames, as right is never reset. A dot product above 0.99
    // means the figure faces within about 8 degrees of the attack.
    f.engine.run_frames(30);
    EXPECT_GT(glm::dot(f.figure->transform().forward(), Vec3(0.6f, 0, 0.8f)), 0.99f)
        << "turned towards the attack";
}

TEST(PlayerAnimation, PinsBothHandsToTheWheelInTheIkPass) {
    ScopedLogCapture log;
    Engine engine;
    SceneObject* driver = engine.create_object("Driver");
    auto* anim = driver->add_configured<Animator>([](Animator& a) {
        a.add_state("Drive", 1, true);
        // The IK goals are set in the animator's IK pass, so it has to be switched on for layer 0.
        a.set_ik_pass(0, true);
    });
    SceneObject* right = engine.create_object("RightHand");
    right->transform().set_position({0.3f, 1, 0.5f});
    SceneObject* left = engine.create_object("LeftHand");
    left->transform().set_position({-0.3f, 1, 0.5f});
    driver->add_configured<PlayerAnimation>([&](PlayerAnimation& p) {
        p.player = driver;
        p.rightHandObj = right;
        p.leftHandObj = left;
    });
    engine.run_frames(2);
    // The hand objects have no parent, so their local positions are also world positions and can
    // be compared exactly.
    EXPECT_EQ(anim->get_ik_position(AvatarIKGoal::RightHand), Vec3(0.3f, 1, 0.5f));
    EXPECT_EQ(anim->get_ik_position(AvatarIKGoal::LeftHand), Vec3(-0.3f, 1, 0.5f));
    EXPECT_EQ(anim->get_ik_position_weight(AvatarIKGoal::LeftHand), 1);
    EXPECT_EQ(anim->get_ik_rotation_weight(AvatarIKGoal::RightHand), 1);
}

}  // namespace pitlane::vehicles

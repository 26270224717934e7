// Impacts: a body striking something hard enough is reported once per touch, with its
// strength, however many steps the contact lasts; soft touches are none, and a pair that
// parted long enough is heard again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"

using namespace pitlane;

namespace {

// Collects every impact of the world, read each step as a game component would.
struct ImpactProbe : Component {
    std::vector<Impact>* seen = nullptr;
    int64_t read = -1;
    void on_physics_step() override {
        PhysicsWorld& w = engine().physics();
        if (w.step_count() == read) return;
        read = w.step_count();
        for (const Impact& i : w.impacts()) seen->push_back(i);
    }
};

// Keeps pushing its body along +x: the contact with the wall goes on after the blow.
struct Pusher : Component {
    float accel = 0;
    void on_physics_step() override {
        object().get<Rigidbody>()->add_force({accel, 0, 0}, ForceMode::Acceleration);
    }
};

struct Rig {
    ScopedLogCapture log;
    Engine engine;
    std::vector<Impact> seen;
    SceneObject* wall = nullptr;
    Rigidbody* body = nullptr;

    Rig() {
        engine.physics().set_gravity({0, 0, 0});
        wall = engine.create_object("Wall");
        wall->transform().set_position({5, 0, 0});
        wall->add_configured<BoxCollider>([](BoxCollider& b) { b.size = {1, 4, 10}; });
        engine.create_object("Probe")->add_configured<ImpactProbe>(
            [&](ImpactProbe& p) { p.seen = &seen; });
        SceneObject* car = engine.create_object("Car");
        car->add_configured<BoxCollider>([](BoxCollider& b) { b.size = {2, 1, 4}; });
        body = car->add_configured<Rigidbody>([](Rigidbody& rb) { rb.mass = 1200; });
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.02);
    }
    int impacts_of(const Rigidbody* rb) const {
        int n = 0;
        for (const Impact& i : seen) n += i.body.get() == rb;
        return n;
    }
};

}  // namespace

TEST(Impacts, AHardHitIsOneImpactHoweverLongTheContactLasts) {
    // From `gap_m` short of the wall at `speed_ms`, pushed along at `push` m/s² for three
    // seconds. A shove of 300 m/s² takes 6 m/s out of the body at every step it is held on
    // the wall: far more than a soft touch, yet one touch.
    struct Case {
        float gap_m, speed_ms, push;
        int impacts;
    };
    for (const Case c :
         {Case{2, 12, 0, 1}, Case{2, 6, 0, 1}, Case{0.1f, 0, 300, 1}, Case{2, 1, 0, 0}}) {
        Rig r;
        r.body->object().add_configured<Pusher>([&](Pusher& p) { p.accel = c.push; });
        r.body->set_position({4.5f - 1 - c.gap_m, 0, 0});
        r.steps(1);
        r.body->set_velocity({c.speed_ms, 0, 0});
        r.steps(150);
        const std::string at =
            "from " + std::to_string(c.speed_ms) + " m/s, pushed at " + std::to_string(c.push);
        ASSERT_LT(r.body->position().x, 4.0f) << "the wall held the body";
        EXPECT_EQ(r.impacts_of(r.body), c.impacts) << at;
        if (c.impacts == 0) continue;
        const Impact& hit = r.seen.front();
        EXPECT_EQ(hit.other.get(), r.wall->get<BoxCollider>());
        EXPECT_FALSE(hit.other_body) << "the wall has no body";
        EXPECT_LT(hit.normal.x, -0.9f) << "the normal points from the wall back at the body";
        EXPECT_GT(hit.speed_ms, r.engine.physics().impact_threshold_ms);
        EXPECT_NEAR(hit.point.x, 4.5f, 0.3f) << "at the wall's face";
        if (c.push == 0) {
            EXPECT_LT(hit.speed_ms, c.speed_ms * 1.5f) << "what it came with";
        }
    }
}

TEST(Impacts, APairThatPartedLongEnoughIsHeardAgainAndHarderHitsAreStronger) {
    Rig r;
    r.steps(1);
    r.body->set_velocity({6, 0, 0});
    r.steps(60);
    ASSERT_EQ(r.impacts_of(r.body), 1);
    // It bounced off or rests; sent back, it stays away well past the rearm time.
    r.body->set_position({0, 0, 0});
    r.body->set_velocity({0, 0, 0});
    r.steps(30);
    r.body->set_velocity({12, 0, 0});
    r.steps(60);
    ASSERT_EQ(r.impacts_of(r.body), 2) << "the second blow is a second impact";
    EXPECT_GT(r.seen.back().speed_ms, r.seen.front().speed_ms);
    EXPECT_GT(r.seen.back().step, r.seen.front().step + 30);
}

TEST(Impacts, TwoBodiesBothHearTheirCollisionOnce) {
    Rig r;
    r.wall->transform().set_position({80, 0, 0});  // out of the way: only the two meet
    SceneObject* other = r.engine.create_object("Other");
    other->transform().set_position({-6, 0, 0});
    other->add_configured<BoxCollider>([](BoxCollider& b) { b.size = {2, 1, 4}; });
    Rigidbody* ob = other->add_configured<Rigidbody>([](Rigidbody& rb) { rb.mass = 1200; });
    r.steps(1);
    ob->set_velocity({10, 0, 0});
    r.steps(40);
    EXPECT_EQ(r.impacts_of(r.body), 1);
    EXPECT_EQ(r.impacts_of(ob), 1);
    for (const Impact& i : r.seen) {
        if (i.body.get() == ob) {
            EXPECT_EQ(i.other_body.get(), r.body);
        }
    }
}

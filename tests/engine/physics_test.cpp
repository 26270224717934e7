// Physics: bodies on static ground, kinematic pushing, trigger contacts, queries, raycast
// wheels and the capsule mover, all through the frame loop (one 0.02 s step per frame).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"

using namespace pitlane;

namespace {

struct TriggerEvent {
    std::string receiver;
    std::string kind;
    std::string other;
    int64_t step;
};

// Writes every trigger contact its object gets into a shared journal.
struct TriggerProbe : Component {
    std::vector<TriggerEvent>* journal = nullptr;
    void note(const char* kind, Collider& other) {
        journal->push_back(
            {object().name(), kind, other.object().name(), engine().physics().step_count()});
    }
    void on_trigger_enter(Collider& c) override { note("enter", c); }
    void on_trigger_stay(Collider& c) override { note("stay", c); }
    void on_trigger_exit(Collider& c) override { note("exit", c); }
};

class Physics : public ::testing::Test {
  protected:
    pitlane::ScopedLogCapture log_capture_;

    static int errors() {
        int n = 0;
        for (const auto& line : Log::get().captured()) n += line.level == LogLevel::Error;
        return n;
    }
    // One frame of exactly one physics step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.02);
    }

    SceneObject* box(const std::string& name, Vec3 pos, Vec3 size, Transform* parent = nullptr) {
        SceneObject* o = engine.create_object(name, parent);
        o->transform().set_position(pos);
        o->add_configured<BoxCollider>([&](BoxCollider& b) { b.size = size; });
        return o;
    }
    SceneObject* ground() { return box("ground", {0, -0.5f, 0}, {200, 1, 200}); }
    Rigidbody* body(SceneObject* o, float mass) {
        return o->add_configured<Rigidbody>([&](Rigidbody& rb) { rb.mass = mass; });
    }
    TriggerProbe* probe(SceneObject* o) {
        return o->add_configured<TriggerProbe>([&](TriggerProbe& p) { p.journal = &journal; });
    }
    // The journal entries one receiver got, as "kind other".
    std::vector<TriggerEvent> events_of(const std::string& receiver) const {
        std::vector<TriggerEvent> out;
        for (const auto& e : journal) {
            if (e.receiver == receiver) out.push_back(e);
        }
        return out;
    }
    // One enter, a stay on every step after it, one exit: the whole story of one overlap.
    void expect_one_visit(const std::string& receiver, const std::string& other) {
        const auto ev = events_of(receiver);
        ASSERT_GE(ev.size(), 3u) << receiver;
        EXPECT_EQ(ev.front().kind, "enter") << receiver;
        EXPECT_EQ(ev.back().kind, "exit") << receiver;
        for (size_t i = 0; i < ev.size(); ++i) {
            EXPECT_EQ(ev[i].other, other) << receiver << " event " << i;
            if (i > 0 && i + 1 < ev.size()) {
                EXPECT_EQ(ev[i].kind, "stay") << receiver << " " << i;
            }
            if (i > 0) {
                EXPECT_EQ(ev[i].step, ev[i - 1].step + 1) << receiver << " " << i;
            }
        }
    }

    std::vector<TriggerEvent> journal;  // outlives the engine, whose teardown may still write
    Engine engine;
};

// ---------------------------------------------------------------------------------------------
// Bodies

// Where its object is when the late pass runs (the camera's and the drawing's view).
struct DrawnPosition : Component {
    std::vector<float>* xs = nullptr;
    void on_late_frame() override { xs->push_back(transform().position().x); }
};

// At 60 or 144 frames a second some frames run no 0.02 s step; a body drawn at its step pose
// stood still on those and jumped on the next. Drawn between its last two steps it moves evenly,
// while the physics and what the game reads between frames stay on the step poses.
TEST_F(Physics, BodiesAreDrawnBetweenStepsAndTheStepsStayAsTheyAre) {
    for (double hz : {60.0, 144.0}) {
        SCOPED_TRACE(hz);
        Engine e;
        std::vector<float> smooth_xs, stepped_xs;
        Rigidbody* bodies[2] = {};
        for (int i = 0; i < 2; ++i) {
            SceneObject* o = e.create_object(i == 0 ? "Smooth" : "Stepped");
            o->transform().set_position({0, 10, i * 5.0f});
            o->add<BoxCollider>();
            bodies[i] = o->add_configured<Rigidbody>([&](Rigidbody& rb) {
                rb.use_gravity = false;
                rb.interpolate = i == 0;
            });
            o->add_configured<DrawnPosition>(
                [&](DrawnPosition& d) { d.xs = i == 0 ? &smooth_xs : &stepped_xs; });
        }
        e.frame(0.02);
        for (Rigidbody* rb : bodies) rb->set_velocity({10, 0, 0});
        for (int f = 0; f < static_cast<int>(hz); ++f) {
            e.frame(1.0 / hz);
            EXPECT_EQ(bodies[0]->transform().position().x, bodies[1]->transform().position().x);
        }
        const float expected = static_cast<float>(10 / hz);
        int still_frames = 0;
        for (size_t i = smooth_xs.size() - static_cast<size_t>(hz) + 3; i < smooth_xs.size(); ++i) {
            EXPECT_NEAR(smooth_xs[i] - smooth_xs[i - 1], expected, 0.25f * expected) << i;
            still_frames += stepped_xs[i] == stepped_xs[i - 1];
        }
        EXPECT_GT(still_frames, 0) << "the unsmoothed body shows what is smoothed away";
    }
}

TEST_F(Physics, AFallingBoxLandsOnTheGroundAndRests) {
    ground();
    SceneObject* crate = box("crate", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = body(crate, 10);
    steps(10);
    EXPECT_LT(crate->transform().position().y, 5.0f);  // written back while it falls
    EXPECT_LT(rb->velocity().y, -1.0f);
    steps(140);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(rb->velocity()), 0.01f);
    EXPECT_NEAR(crate->transform().euler_angles().x, 0.0f, 0.5f);
    steps(150);
    EXPECT_TRUE(rb->is_sleeping());
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

TEST_F(Physics, ForcesFollowTheirModesAndGravityIsPerWorld) {
    // No ground, no gravity for the first body: only our pushes move it.
    SceneObject* a = box("a", {0, 0, 0}, {1, 1, 1});
    Rigidbody* ra = body(a, 2);
    ra->use_gravity = false;
    ra->add_force({0, 0, 10}, ForceMode::Impulse);  // 10 N·s on 2 kg
    EXPECT_NEAR(ra->velocity().z, 5.0f, 1e-4f);
    ra->add_force({1, 0, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(ra->velocity().x, 1.0f, 1e-4f);
    ra->add_force({0, 4, 0}, ForceMode::Force);  // 4 N on 2 kg for one 0.02 s step
    steps(1);
    EXPECT_NEAR(ra->velocity().y, 0.04f, 1e-4f);
    EXPECT_NEAR(a->transform().position().z, 0.1f, 1e-3f);

    engine.physics().set_gravity({0, -20.81f, 0});
    SceneObject* b = box("b", {10, 0, 0}, {1, 1, 1});
    Rigidbody* rbb = body(b, 1);
    steps(50);  // one second of free fall
    EXPECT_NEAR(rbb->velocity().y, -20.81f, 0.05f);
    ra->drag = 1.0f;  // v *= 1 / (1 + 0.02) per step
    const float vz = ra->velocity().z;
    steps(1);
    EXPECT_NEAR(ra->velocity().z, vz / 1.02f, 1e-3f);
}

TEST_F(Physics, AKinematicBodyFollowsItsTransformAndPushesASleepingBody) {
    ground();
    SceneObject* crate = box("crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = body(crate, 5);
    steps(200);
    ASSERT_TRUE(rb->is_sleeping());

    SceneObject* pusher = box("pusher", {-3, 0.5f, 0}, {1, 1, 1});
    Rigidbody* kin = body(pusher, 50);
    kin->is_kinematic = true;
    for (int i = 0; i < 100; ++i) {
        pusher->transform().translate({0.03f, 0, 0}, Space::World);  // 1.5 m/s
        steps(1);
        EXPECT_NEAR(kin->position().x, -3 + 0.03f * (i + 1), 1e-4f) << i;
    }
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-5f);  // no gravity on it
    EXPECT_GT(crate->transform().position().x, 0.3f);            // it was woken and shoved along
    EXPECT_LT(crate->transform().position().x, 1.1f);            // and never passed through
    EXPECT_FALSE(rb->is_sleeping());
}

TEST_F(Physics, TeleportingAndSwitchingToKinematicHoldTheBody) {
    ground();
    SceneObject* crate = box("crate", {0, 3, 0}, {1, 1, 1});
    Rigidbody* rb = body(crate, 5);
    steps(20);
    crate->transform().set_position({10, 3, 0});  // moved by code: the body goes along
    steps(1);
    EXPECT_NEAR(crate->transform().position().x, 10, 1e-4f);
    rb->set_is_kinematic(true);
    const Vec3 held = crate->transform().position();
    steps(50);
    EXPECT_EQ(crate->transform().position(), held);
    rb->is_kinematic = false;
    steps(100);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

// ---------------------------------------------------------------------------------------------
// Triggers

enum class Mover { Code, Parent, Body };

class TriggerVisits : public Physics, public ::testing::WithParamInterface<Mover> {};

TEST_P(TriggerVisits, OneEnterAStayEveryStepAndOneExit) {
    // A 2 m trigger at the origin and a 1 m box 6 m away on x; one of them crosses the other.
    engine.physics().set_gravity({0, 0, 0});
    SceneObject* gate_parent = engine.create_object("gate parent");
    SceneObject* gate = box("gate", {0, 0, 0}, {2, 2, 2}, &gate_parent->transform());
    gate->get<BoxCollider>()->is_trigger = true;
    probe(gate);
    SceneObject* car = engine.create_object("car");
    car->transform().set_position({6, 0, 0});
    box("car body", {6, 0, 0}, {1, 1, 1}, &car->transform());
    probe(car);

    const Mover how = GetParam();
    if (how == Mover::Body) {
        Rigidbody* rb = body(car, 1);
        rb->set_velocity({-3, 0, 0});  // 0.06 m per step
    }
    for (int i = 0; i < 250; ++i) {
        if (how == Mover::Code) gate->transform().translate({0.06f, 0, 0}, Space::World);
        if (how == Mover::Parent) gate_parent->transform().translate({0.06f, 0, 0}, Space::World);
        steps(1);
    }
    // The trigger's object and the object holding the body (or the collider's parent when
    // there is no body: it holds no collider, so it hears nothing) get the contacts.
    expect_one_visit("gate", "car body");
    if (how == Mover::Body) {
        expect_one_visit("car", "gate");
    } else {
        EXPECT_TRUE(events_of("car").empty());
    }
    // Overlap lasts while the centres are within 1.5 m: 3 m at 0.06 m per step, about 50.
    const auto ev = events_of("gate");
    EXPECT_NEAR(static_cast<int>(ev.size()), 51, 2);
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerVisits,
                         ::testing::Values(Mover::Code, Mover::Parent, Mover::Body),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Mover::Code:
                                     return "MovedByCode";
                                 case Mover::Parent:
                                     return "MovedByParent";
                                 default:
                                     return "BodyMovesThrough";
                             }
                         });

enum class Leave { Deactivate, DisableCollider, Destroy };

class TriggerLeaves : public Physics, public ::testing::WithParamInterface<Leave> {};

TEST_P(TriggerLeaves, AColliderLeavingTheWorldEndsItsOverlapWithAnExit) {
    SceneObject* zone = box("zone", {0, 0, 0}, {4, 4, 4});
    zone->get<BoxCollider>()->is_trigger = true;
    probe(zone);
    SceneObject* rock = box("rock", {0, 0, 0}, {1, 1, 1});
    steps(3);
    ASSERT_EQ(events_of("zone").size(), 3u);  // enter, stay, stay
    switch (GetParam()) {
        case Leave::Deactivate:
            rock->set_active(false);
            break;
        case Leave::DisableCollider:
            rock->get<BoxCollider>()->set_enabled(false);
            break;
        case Leave::Destroy:
            rock->destroy();
            break;
    }
    steps(3);
    auto ev = events_of("zone");
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev.back().kind, "exit");
    EXPECT_EQ(ev.back().other, "rock");
    if (GetParam() != Leave::Destroy) {
        // Back in the world: a new visit starts.
        rock->set_active(true);
        rock->get<BoxCollider>()->set_enabled(true);
        steps(2);
        ev = events_of("zone");
        ASSERT_EQ(ev.size(), 6u);
        EXPECT_EQ(ev[4].kind, "enter");
        EXPECT_EQ(ev[5].kind, "stay");
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerLeaves,
                         ::testing::Values(Leave::Deactivate, Leave::DisableCollider,
                                           Leave::Destroy),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Leave::Deactivate:
                                     return "Deactivated";
                                 case Leave::DisableCollider:
                                     return "ColliderDisabled";
                                 default:
                                     return "Destroyed";
                             }
                         });

// A static collider or trigger switched off stays built but is out of every pair and query;
// switched back on it is found again where it stands now (moved while it was off included).
// prepare() builds a hidden one the same way before it was ever on.
enum class Comeback { SwitchedOff, MovedWhileOff, PreparedHidden };

class SwitchedOff : public Physics, public ::testing::WithParamInterface<Comeback> {};

TEST_P(SwitchedOff, AColliderOffIsInvisibleAndComesBackWhereItStands) {
    SceneObject* gate = box("gate", {0, 0, 0}, {2, 2, 2});
    auto* collider = gate->get<BoxCollider>();
    collider->is_trigger = true;
    probe(gate);
    box("car", {0, 0, 0}, {1, 1, 1});
    const bool prepared = GetParam() == Comeback::PreparedHidden;
    if (prepared) {
        gate->set_active(false);
        engine.physics().prepare(*collider);
        engine.physics().prepare(*collider);  // a second call changes nothing
    }
    steps(2);
    if (!prepared) {
        ASSERT_EQ(events_of("gate").size(), 2u);  // enter, stay
        gate->set_active(false);
    }
    steps(2);
    EXPECT_FALSE(collider->in_world());
    // A ray from above meets the car, not the gate around it.
    const auto off_hit = engine.physics().raycast({0, 5, 0}, {0, -1, 0}, 10, kAllLayers, true);
    ASSERT_TRUE(off_hit);
    EXPECT_NE(off_hit->collider, collider);
    EXPECT_FALSE(collider->raycast({0, 5, 0}, {0, -1, 0}, 10));
    const size_t before = events_of("gate").size();
    EXPECT_EQ(before, prepared ? 0u : 2u);  // hidden, it hears nothing more (not its exit)
    if (GetParam() == Comeback::MovedWhileOff) {
        gate->transform().set_position({10, 0, 0});
        box("rock", {10, 0, 0}, {1, 1, 1});
    }
    gate->set_active(true);
    steps(2);
    EXPECT_TRUE(collider->in_world());
    const auto ev = events_of("gate");
    ASSERT_EQ(ev.size(), before + 2);
    EXPECT_EQ(ev[before].kind, "enter");
    EXPECT_EQ(ev[before].other, GetParam() == Comeback::MovedWhileOff ? "rock" : "car");
    const auto hit =
        engine.physics().raycast({GetParam() == Comeback::MovedWhileOff ? 10.0f : 0.0f, 5, 0},
                                 {0, -1, 0}, 10, kAllLayers, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, collider);
    EXPECT_EQ(errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Physics, SwitchedOff,
                         ::testing::Values(Comeback::SwitchedOff, Comeback::MovedWhileOff,
                                           Comeback::PreparedHidden),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Comeback::SwitchedOff:
                                     return "SwitchedOffAndOn";
                                 case Comeback::MovedWhileOff:
                                     return "MovedWhileOff";
                                 default:
                                     return "PreparedHidden";
                             }
                         });

TEST_F(Physics, GroundSwitchedOffLetsABodyFallAndHoldsItAgainWhenBackOn) {
    SceneObject* floor = box("floor", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* crate = box("crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = body(crate, 10);
    steps(100);  // settled (and asleep)
    const float rest = crate->transform().position().y;
    EXPECT_NEAR(rest, 0.5f, 0.05f);
    floor->set_active(false);
    steps(25);
    EXPECT_LT(crate->transform().position().y, rest - 0.5f);  // it woke and fell
    rb->set_velocity({0, 0, 0});
    crate->transform().set_position({0, 2, 0});
    floor->set_active(true);
    steps(150);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(errors(), 0);
}

// A checkpoint hides itself when entered; the exit reaches the car, the hidden object hears
// nothing more, and the hook switching things off mid-delivery is safe.
struct HideOnEnter : Component {
    void on_trigger_enter(Collider&) override { object().set_active(false); }
};

TEST_F(Physics, ATriggerThatHidesItselfOnEnterEndsTheOverlap) {
    SceneObject* checkpoint = box("checkpoint", {0, 0, 0}, {2, 2, 2});
    checkpoint->get<BoxCollider>()->is_trigger = true;
    probe(checkpoint);  // before the hider: it still hears the enter
    checkpoint->add<HideOnEnter>();
    SceneObject* car = box("car", {0, 0, 0}, {1, 1, 1});
    probe(car);
    steps(4);
    const auto ev = events_of("car");
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].kind, "enter");
    EXPECT_EQ(ev[1].kind, "exit");
    EXPECT_EQ(events_of("checkpoint").size(), 1u);
    EXPECT_EQ(errors(), 0);
}

// ---------------------------------------------------------------------------------------------
// Queries

TEST_F(Physics, ARayFindsTheNearestColliderThatTheMaskLetsThrough) {
    SceneObject* near_box = box("near", {0, 0, 5}, {1, 1, 1});
    SceneObject* far_box = box("far", {0, 0, 10}, {1, 1, 1});
    far_box->set_layer(8);
    SceneObject* veil = box("veil", {0, 0, 2}, {1, 1, 1});
    veil->get<BoxCollider>()->is_trigger = true;
    PhysicsWorld& w = engine.physics();

    auto hit = w.raycast({0, 0, 0}, {0, 0, 2});  // direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near_box->get<BoxCollider>());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

    hit = w.raycast({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers & ~layer_bit(0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, far_box->get<BoxCollider>());
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}, kInfinity, layer_bit(3)));
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}, 4.0f));  // too short

    hit = w.raycast({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, veil->get<BoxCollider>());
    EXPECT_EQ(w.raycast_all({0, 0, 0}, {0, 0, 1}).size(), 2u);

    EXPECT_TRUE(w.linecast({0, 0, 0}, {0, 0, 6}));
    EXPECT_FALSE(w.linecast({0, 0, 0}, {0, 0, 4}));
    auto own = near_box->get<BoxCollider>()->raycast({0, 0, 20}, {0, 0, -1});
    ASSERT_TRUE(own);  // only that collider: the far box in between does not count
    EXPECT_NEAR(own->distance, 14.5f, 1e-3f);
}

// Each shape type, scaled and turned, seen from above: where the ray meets its top.
struct ShapeCase {
    const char* name;
    std::function<void(SceneObject&)> add;
    float top;  // expected height of the hit, the object standing at y = 1 scaled by 2
};

TEST_F(Physics, RaysMeetEveryKindOfColliderAtItsSurface) {
    const std::vector<ShapeCase> cases = {
        {"box",
         [](SceneObject& o) {
             o.add_configured<BoxCollider>([](BoxCollider& b) {
                 b.size = {1, 0.5f, 1};
                 b.center = {0, 0.25f, 0};
             });
         },
         1 + 2 * 0.5f},
        {"sphere",
         [](SceneObject& o) {
             o.add_configured<SphereCollider>([](SphereCollider& c) { c.radius = 0.5f; });
         },
         1 + 2 * 0.5f},
        {"capsule along x",
         [](SceneObject& o) {
             o.add_configured<CapsuleCollider>([](CapsuleCollider& c) {
                 c.radius = 0.25f;
                 c.height = 2;
                 c.direction = 0;
             });
         },
         1 + 2 * 0.25f},
        {"mesh",
         [](SceneObject& o) {
             o.add_configured<MeshCollider>([](MeshCollider& m) {
                 m.set_mesh({{-1, 0.3f, -1}, {1, 0.3f, -1}, {1, 0.3f, 1}, {-1, 0.3f, 1}},
                            {0, 1, 2, 0, 2, 3});
             });
         },
         1 + 2 * 0.3f},
    };
    for (const ShapeCase& c : cases) {
        Engine e;
        SceneObject* o = e.create_object(c.name);
        o->transform().set_position({0, 1, 0});
        o->transform().set_local_scale({2, 2, 2});
        o->transform().set_euler_angles({0, 30, 0});  // turning about y keeps every top level
        c.add(*o);
        auto hit = e.physics().raycast({0, 10, 0}, {0, -1, 0});
        ASSERT_TRUE(hit) << c.name;
        EXPECT_NEAR(hit->point.y, c.top, 2e-3f) << c.name;
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f) << c.name;
        EXPECT_EQ(&hit->collider->object(), o) << c.name;
        // From below the mesh's triangles face the ray too; the solid shapes start the ray
        // outside as well, so it meets their bottoms.
        auto under = e.physics().raycast({0, -5, 0}, {0, 1, 0});
        ASSERT_TRUE(under) << c.name;
        EXPECT_LT(under->point.y, c.top) << c.name;
        EXPECT_NEAR(under->normal.y, -1.0f, 1e-3f) << c.name;
        // A ray that starts inside a solid shape does not hit it.
        if (std::string(c.name) != "mesh") {
            EXPECT_FALSE(e.physics().raycast({0, 1.05f, 0}, {0, -1, 0}, 0.01f)) << c.name;
        }
    }
}

TEST_F(Physics, ARaySeesABodyWhereItIsNowAndNamesItsCollider) {
    ground();
    SceneObject* crate = box("crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = body(crate, 1);
    rb->set_velocity({5, 0, 0});
    steps(20);
    const float x = crate->transform().position().x;
    auto hit = engine.physics().raycast({x, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, crate->get<BoxCollider>());
    EXPECT_EQ(hit->rigidbody, rb);
    EXPECT_NEAR(hit->point.y, 1.0f, 0.02f);
}

TEST_F(Physics, TheBoxTestSeesAnOverlappingColliderAndIgnoresAMaskedOne) {
    SceneObject* pillar = box("pillar", {0, 0, 0}, {1, 4, 1});
    SceneObject* ghost = box("ghost", {5, 0, 0}, {1, 1, 1});
    ghost->set_layer(9);
    PhysicsWorld& w = engine.physics();
    EXPECT_TRUE(w.check_box({1.2f, 0, 0}, {0.8f, 0.5f, 0.5f}));
    EXPECT_FALSE(w.check_box({1.6f, 0, 0}, {0.8f, 0.5f, 0.5f}));
    // Turned 45 degrees its corner reaches the pillar.
    EXPECT_TRUE(w.check_box({1.6f, 0, 0}, {0.8f, 0.5f, 0.8f}, euler_to_quat({0, 45, 0})));
    EXPECT_TRUE(w.check_box({5, 0, 0}, {1, 1, 1}));
    EXPECT_FALSE(w.check_box({5, 0, 0}, {1, 1, 1}, {1, 0, 0, 0}, ~layer_bit(9)));
    const auto both = w.overlap_box({2.5f, 0, 0}, {3, 1, 1});
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(w.check_sphere({0, 2.5f, 0}, 0.6f));
    EXPECT_FALSE(w.check_sphere({0, 2.7f, 0}, 0.6f));
    (void)pillar;
}

// ---------------------------------------------------------------------------------------------
// Wheels

struct WheelRig {
    SceneObject* car;
    Rigidbody* rb;
    WheelCollider* wheels[4];  // front-left, front-right, rear-left, rear-right
};

TEST_F(Physics, AWheeledBodyRestsOnItsSuspensionDrivesTurnsAndBrakesToAStop) {
    ground();
    WheelRig rig{};
    rig.car = box("car", {0, 1.0f, 0}, {1.8f, 0.5f, 4.0f});
    rig.rb = body(rig.car, 1500);
    const Vec3 mounts[4] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
    for (int i = 0; i < 4; ++i) {
        SceneObject* o = engine.create_object("wheel" + std::to_string(i), &rig.car->transform());
        o->transform().set_local_position(mounts[i]);
        rig.wheels[i] = o->add_configured<WheelCollider>([](WheelCollider& w) {
            w.radius = 0.35f;
            w.suspension_distance = 0.3f;
        });
    }
    auto speed = [&] { return glm::length(rig.rb->velocity()); };

    steps(150);
    // Sag below the spring's target: 0.15 m plus m·g / (4·k) = 0.105 m of 0.3 m travel.
    const float compression = 0.15f + 1500 * 9.81f / (4 * 35000.0f);
    const float expected_y = 0.35f + (0.3f - compression);
    EXPECT_NEAR(rig.car->transform().position().y, expected_y, 0.01f);
    EXPECT_NEAR(rig.wheels[0]->suspension_compression(), compression / 0.3f, 0.03f);
    EXPECT_LT(speed(), 0.01f);
    for (WheelCollider* w : rig.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->get_ground_hit(hit));
        EXPECT_NEAR(hit.force, 1500 * 9.81f / 4, 150.0f);
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
        Vec3 pos;
        Quat rot;
        w->get_world_pose(pos, rot);
        EXPECT_NEAR(pos.y, 0.35f, 0.01f);  // the wheel's centre sits a radius above the road
    }

    // Rear-wheel drive: 800 N·m on each rear wheel.
    for (int s = 0; s < 250; ++s) {
        rig.wheels[2]->motor_torque = rig.wheels[3]->motor_torque = 800;
        steps(1);
    }
    const Vec3 driven = rig.car->transform().position();
    EXPECT_GT(rig.rb->velocity().z, 8.0f);
    EXPECT_GT(driven.z, 10.0f);
    EXPECT_NEAR(driven.x, 0.0f, 0.05f);  // straight ahead
    EXPECT_GT(rig.wheels[2]->rpm(), 100.0f);
    EXPECT_NEAR(rig.car->transform().position().y, expected_y, 0.05f);  // no bouncing about

    // Steer right for a second: it turns right without sliding away.
    for (int s = 0; s < 50; ++s) {
        rig.wheels[0]->steer_angle = rig.wheels[1]->steer_angle = 15;
        steps(1);
    }
    EXPECT_GT(rig.car->transform().position().x, driven.x + 1.0f);
    EXPECT_GT(rig.car->transform().euler_angles().y, 10.0f);
    EXPECT_LT(rig.car->transform().euler_angles().y, 90.0f);
    for (WheelCollider* w : rig.wheels) {
        w->steer_angle = 0;
        w->motor_torque = 0;
        w->brake_torque = 3000;
    }
    steps(250);
    EXPECT_LT(speed(), 0.01f);
    const Vec3 stopped = rig.car->transform().position();
    steps(100);  // held: no creeping
    EXPECT_LT(glm::length(rig.car->transform().position() - stopped), 1e-3f);
    for (WheelCollider* w : rig.wheels) EXPECT_NEAR(w->rpm(), 0.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Capsule mover

TEST_F(Physics, TheMoverFallsOntoTheGroundSlidesAlongWallsAndClimbsSteps) {
    ground();
    box("wall", {0, 1, 3}, {10, 2, 0.5f});
    box("step", {5, 0.1f, 0}, {2, 0.2f, 2});
    box("ledge", {-5, 0.3f, 0}, {2, 0.6f, 2});
    SceneObject* figure = engine.create_object("figure");
    figure->transform().set_position({0, 2, 0});
    auto* mover = figure->add_configured<CharacterMover>([](CharacterMover& m) {
        m.height = 1.8f;
        m.radius = 0.3f;
        m.center = {0, 0.9f, 0};
    });
    for (int i = 0; i < 30; ++i) mover->move({0, -0.1f, 0});
    EXPECT_TRUE(mover->is_grounded());
    EXPECT_NEAR(figure->transform().position().y, 0.0f, 0.03f);

    // Into the wall at an angle: stopped in z, still sliding along x.
    for (int i = 0; i < 40; ++i) mover->move({0.05f, -0.01f, 0.1f});
    EXPECT_NEAR(figure->transform().position().z, 3 - 0.25f - 0.3f, 0.05f);
    EXPECT_NEAR(figure->transform().position().x, 2.0f, 0.05f);
    EXPECT_TRUE(mover->collision_flags() & kMoveSides);

    figure->transform().set_position({2, 0, 0});
    for (int i = 0; i < 40; ++i) mover->move({0.1f, -0.05f, 0});
    EXPECT_NEAR(figure->transform().position().y, 0.2f, 0.03f);  // up the 0.2 m step
    EXPECT_GT(figure->transform().position().x, 5.0f);

    figure->transform().set_position({-2, 0, 0});
    for (int i = 0; i < 40; ++i) mover->move({-0.1f, -0.05f, 0});
    EXPECT_NEAR(figure->transform().position().x, -4 + 0.3f, 0.05f);  // the 0.6 m ledge stops it
    EXPECT_NEAR(figure->transform().position().y, 0.0f, 0.03f);

    mover->set_enabled(false);  // switched off: it neither moves nor blocks
    const Vec3 before = figure->transform().position();
    mover->move({1, 0, 0});
    EXPECT_EQ(figure->transform().position(), before);
    EXPECT_FALSE(engine.physics().check_box(before + Vec3(0, 0.9f, 0), {0.1f, 0.1f, 0.1f}));
}

// ---------------------------------------------------------------------------------------------
// Scene changes

TEST_F(Physics, SceneLoadsDropTheOldWorldWhateverTheOrder) {
    engine.register_scene("a", [](Engine& e) {
        SceneObject* o = e.create_object("floor");
        o->add_configured<BoxCollider>([](BoxCollider& b) { b.size = {50, 1, 50}; });
        SceneObject* z = e.create_object("zone");
        z->add_configured<BoxCollider>([](BoxCollider& b) { b.is_trigger = true; });
        SceneObject* c = e.create_object("crate");
        c->transform().set_position({0, 0.2f, 0});
        c->add<BoxCollider>();
        c->add<Rigidbody>();
        e.physics().set_gravity({0, -20, 0});
    });
    engine.load_scene_now(0);
    steps(5);
    SceneObject* keeper = box("keeper", {0, 10, 0}, {1, 1, 1});
    engine.keep_across_loads(*keeper);
    engine.load_scene_now(0);
    steps(5);
    EXPECT_EQ(engine.physics().gravity(), Vec3(0, -20, 0));
    engine.physics().reset();  // before the objects go: they must leave quietly later
    EXPECT_EQ(engine.physics().gravity(), Vec3(0, -9.81f, 0));
    EXPECT_TRUE(engine.physics().raycast({0, 20, 0}, {0, -1, 0}));  // the keeper stays
    engine.find("crate")->destroy();
    steps(2);
    EXPECT_EQ(errors(), 0);
}

}  // namespace

// Rays against a long curved ribbon of triangles lying in one tilted plane, on a turned and
// moved object: short wheel-like rays (answered from the mesh's grid of cells), long slanted
// ones (answered by Bullet's tree) and rays past the edges must all meet the plane where it is,
// wherever they fall on the grid's cell borders.
TEST(PhysicsRaycast, LongMeshHitsWhereItsPlaneIs) {
    Engine e;
    SceneObject* road = e.create_object("ribbon");
    road->transform().set_position({30, 2, -40});
    road->transform().set_euler_angles({0, 40, 0});
    const auto height = [](float x, float z) { return 0.05f * x - 0.03f * z + 1; };
    std::vector<Vec3> verts;
    std::vector<uint32_t> idx;
    constexpr int kSegments = 120;
    constexpr float kRadius = 80, kHalfWidth = 6;
    for (int i = 0; i <= kSegments; ++i) {
        const float a = 3.0f * static_cast<float>(i) / kSegments;  // most of a half circle
        for (float side : {-kHalfWidth, kHalfWidth}) {
            const float x = (kRadius + side) * std::cos(a), z = (kRadius + side) * std::sin(a);
            verts.push_back({x, height(x, z), z});
        }
        if (i == kSegments) break;
        const uint32_t b = static_cast<uint32_t>(2 * i);
        idx.insert(idx.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
    }
    road->add<MeshCollider>()->set_mesh(verts, idx);
    const Quat turn = road->transform().rotation();
    const Vec3 at = road->transform().position();
    int hits = 0;
    for (int i = 0; i < 60; ++i) {
        for (float r : {kRadius - kHalfWidth - 0.5f, kRadius - 3.1f, kRadius, kRadius + 5.9f,
                        kRadius + kHalfWidth + 0.5f}) {
            const float a = 3.0f * (static_cast<float>(i) + 0.37f) / 60;
            const Vec3 local(r * std::cos(a), 0, r * std::sin(a));
            const Vec3 world = at + turn * local;
            const float expect_y = at.y + height(local.x, local.z);
            const bool on = std::abs(r - kRadius) < kHalfWidth;
            const std::string where = "segment " + std::to_string(i) + " r " + std::to_string(r);
            // Short: from just above, as a wheel's ray.
            auto shortr = e.physics().raycast(world + Vec3(0, expect_y - world.y + 0.6f, 0),
                                              {0, -1, 0}, 1.0f);
            // Long and slanted: ends at the same point of the plane from far off.
            const Vec3 dir = glm::normalize(Vec3(0.8f, -1, 0.5f));
            auto longr =
                e.physics().raycast(Vec3(world.x, expect_y, world.z) - dir * 60.0f, dir, 80.0f);
            ASSERT_EQ(shortr.has_value(), on) << where;
            if (!on) continue;
            ++hits;
            EXPECT_NEAR(shortr->point.y, expect_y, 2e-3f) << where;
            EXPECT_EQ(&shortr->collider->object(), road) << where;
            ASSERT_TRUE(longr) << where;
            EXPECT_NEAR(glm::distance(longr->point, Vec3(world.x, expect_y, world.z)), 0, 5e-3f)
                << where;
            EXPECT_NEAR(glm::dot(shortr->normal, longr->normal), 1, 1e-4f) << where;
        }
    }
    EXPECT_EQ(hits, 60 * 3);
}

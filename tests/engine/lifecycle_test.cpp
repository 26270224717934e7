// Component lifecycle, frame order, destruction, references and fault isolation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

using namespace pitlane;

namespace {

// Records every hook it gets, as "<name>.<hook>", into a shared journal.
struct Probe : Component {
    // Has to be set before on_create runs, since every hook writes through it; `probe` does so
    // while configuring.
    std::vector<std::string>* journal = nullptr;
    std::string tag_name;
    bool throw_in_frame = false;
    Ref<SceneObject> missing;  // never set: following it is a fault

    void note(const char* hook) { journal->push_back(tag_name + "." + hook); }
    void on_create() override { note("create"); }
    void on_enable() override { note("enable"); }
    void on_first_frame() override { note("first"); }
    void on_frame() override {
        // Noted before the fault, so the journal shows that the hook was entered.
        note("frame");
        if (throw_in_frame) missing->set_active(false);
    }
    void on_late_frame() override { note("late"); }
    void on_physics_step() override { note("physics"); }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }
};

// Members are destroyed in reverse order: the engine first, then the journal, then the log
// capture, which therefore still catches whatever the engine logs while it is torn down.
class Lifecycle : public ::testing::Test {
  protected:
    pitlane::ScopedLogCapture log_capture_;
    // Adds a Probe whose journal and name are filled in before its first hook. The name is moved
    // out inside the callback, so this relies on the callback running once.
    Probe* probe(SceneObject* obj, std::string name) {
        return obj->add_configured<Probe>([&](Probe& p) {
            p.journal = &journal;
            p.tag_name = std::move(name);
        });
    }
    // Empties the journal as it returns it, so each expectation sees just the hooks since the
    // previous call.
    std::vector<std::string> take() { return std::exchange(journal, {}); }

    std::vector<std::string> journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
};

using Strings = std::vector<std::string>;

TEST_F(Lifecycle, HooksRunInFrameOrderAndCreationOrder) {
    SceneObject* a = engine.create_object("a");
    SceneObject* b = engine.create_object("b");
    probe(a, "a");
    probe(b, "b");
    // Outside a creation batch, create and enable run as soon as the component is added, before
    // any frame.
    EXPECT_EQ(take(), (Strings{"a.create", "a.enable", "b.create", "b.enable"}));

    // 1/60 s frames and 0.02 s steps: the first frame holds no whole step, the second one does.
    engine.frame();
    // Each phase runs over both objects before the next phase starts, so b's first-frame hook
    // comes before a's frame hook.
    EXPECT_EQ(take(), (Strings{"a.first", "b.first", "a.frame", "b.frame", "a.late", "b.late"}));
    engine.frame();
    EXPECT_EQ(take(),
              (Strings{"a.physics", "b.physics", "a.frame", "b.frame", "a.late", "b.late"}));
}

TEST_F(Lifecycle, InactiveObjectCreatesItsComponentsOnFirstActivation) {
    SceneObject* parent = engine.create_object("parent");
    SceneObject* child = engine.create_object("child", &parent->transform());
    // The child stays active itself; its inactive parent is enough to hold back its hooks.
    parent->set_active(false);
    probe(child, "c");
    engine.frame();
    EXPECT_TRUE(take().empty());

    parent->set_active(true);
    EXPECT_EQ(take(), (Strings{"c.create", "c.enable"}));
    engine.frame();
    // The idle frame above counted towards physics time: two frames make 0.033 s, which holds one
    // step of 0.02 s. The first-frame hook still comes before that step.
    EXPECT_EQ(take(), (Strings{"c.first", "c.physics", "c.frame", "c.late"}));

    parent->set_active(false);
    EXPECT_EQ(take(), (Strings{"c.disable"}));
    parent->set_active(true);  // created once only
    EXPECT_EQ(take(), (Strings{"c.enable"}));
}

TEST_F(Lifecycle, CreationBatchFillsSettingsBeforeCreate) {
    struct Settled : Component {
        int value = 0;
        int seen_at_create = -1;
        void on_create() override { seen_at_create = value; }
    };
    // Between begin and end, on_create is held back, so fields can be set on the returned pointer
    // after `add`. Without the batch, the hook would have seen the default 0.
    engine.begin_creation_batch();
    SceneObject* o = engine.create_object("o");
    auto* s = o->add<Settled>();
    s->value = 7;
    EXPECT_EQ(s->seen_at_create, -1);
    engine.end_creation_batch();
    EXPECT_EQ(s->seen_at_create, 7);
}

TEST_F(Lifecycle, DestroyIsDeferredButRefsEmptyAtOnce) {
    SceneObject* parent = engine.create_object("parent");
    SceneObject* child = engine.create_object("child", &parent->transform());
    Probe* p = probe(child, "c");
    engine.frame();
    take();

    // One reference to the object and one to a component on its child, to show that destroying a
    // parent empties references to everything below it too.
    Ref<SceneObject> parent_ref(parent);
    Ref<Probe> probe_ref(p);
    parent->destroy();
    EXPECT_FALSE(parent_ref);
    EXPECT_FALSE(probe_ref);
    EXPECT_EQ(engine.find("child"), nullptr);
    EXPECT_TRUE(take().empty());  // hooks come at the end of the frame

    engine.frame();
    // No frame or late hook appears: once destroyed, the component gets nothing but its two
    // closing hooks, disable before destroy.
    EXPECT_EQ(take(), (Strings{"c.disable", "c.destroy"}));
    EXPECT_TRUE(engine.all_objects().empty());

    // A recycled slot does not revive an old reference.
    SceneObject* fresh = engine.create_object("fresh");
    EXPECT_FALSE(parent_ref);
    EXPECT_TRUE(Ref<SceneObject>(fresh));
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsItsObject) {
    SceneObject* o = engine.create_object("o");
    Probe* p = probe(o, "p");
    engine.frame();
    take();
    // Destroys the component alone; its object stays findable and merely no longer has a Probe.
    p->destroy();
    engine.frame();
    EXPECT_EQ(take(), (Strings{"p.disable", "p.destroy"}));
    EXPECT_EQ(engine.find("o"), o);
    EXPECT_EQ(o->get<Probe>(), nullptr);
}

TEST_F(Lifecycle, FaultInOneHookIsLoggedOnceAndTheLoopGoesOn) {
    SceneObject* o = engine.create_object("Broken");
    Probe* bad = probe(o, "bad");
    bad->throw_in_frame = true;
    probe(engine.create_object("good"), "good");
    engine.frame();
    // "good.frame" shows that a fault does not stop the other components, and "bad.late" that the
    // faulty one still gets its later hooks in the same frame.
    const Strings got = take();
    EXPECT_NE(std::find(got.begin(), got.end(), "good.frame"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "bad.late"), got.end());
    // A single captured line also proves that nothing else in the frame logged. Its text has to
    // lead a reader to the fault, so it names the component type, the hook and the object.
    ASSERT_EQ(Log::get().captured().size(), 1u);
    const LogLine& line = Log::get().captured()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find("Probe"), std::string::npos);
    EXPECT_NE(line.text.find("on_frame"), std::string::npos);
    EXPECT_NE(line.text.find("Broken"), std::string::npos);
}

TEST_F(Lifecycle, FindSeesActiveObjectsOnly) {
    SceneObject* a = engine.create_object("car");
    a->set_tag("Player");
    probe(a, "a");
    // Shares both name and tag with the first object, so the lookups must choose: the earlier one
    // wins while it is active, then this one takes over.
    SceneObject* b = engine.create_object("car");
    b->set_tag("Player");
    EXPECT_EQ(engine.find("car"), a);
    EXPECT_EQ(engine.find_with_tag("Player"), a);
    EXPECT_EQ(engine.find_object_of_type<Probe>(), a->get<Probe>());
    a->set_active(false);
    EXPECT_EQ(engine.find("car"), b);
    EXPECT_EQ(engine.find_with_tag("Player"), b);
    EXPECT_EQ(engine.find_object_of_type<Probe>(), nullptr);
    EXPECT_EQ(engine.find_all_with_tag("Player").size(), 1u);
}

// Lookups by type keep a list per type between changes of the component list: a component
// added after a lookup, or one destroyed, shows in the very next one.
TEST_F(Lifecycle, FindByTypeFollowsComponentsComingAndGoing) {
    SceneObject* a = engine.create_object("a");
    Probe* first = probe(a, "a");
    // This lookup comes before the second probe is added on purpose: it gives the engine a list
    // that would be out of date if adding did not refresh it.
    EXPECT_EQ(engine.find_objects_of_type<Probe>(), std::vector<Probe*>{first});
    Probe* second = probe(engine.create_object("b"), "b");
    EXPECT_EQ(engine.find_objects_of_type<Probe>(), (std::vector<Probe*>{first, second}));
    EXPECT_EQ(engine.components_of_type<Probe>().size(), 2u);
    first->destroy();
    // Gone at once for lookups, although it is freed at the end of the frame.
    EXPECT_EQ(engine.find_object_of_type<Probe>(), second);
    engine.frame();
    EXPECT_EQ(engine.components_of_type<Probe>(), std::vector<Probe*>{second});
    // The object's probe is already gone, so destroying the object must leave the remaining entry
    // alone.
    a->destroy();
    engine.frame();
    EXPECT_EQ(engine.find_objects_of_type<Probe>(), std::vector<Probe*>{second});
}

TEST_F(Lifecycle, TemplatesMakeNamedClones) {
    // The builder receives the new root and fills it in, here with a child object and a probe; it
    // captures the fixture, which has to outlive the template's use.
    engine.register_template("Cube", [&](SceneObject& root) {
        engine.create_object("Wheel", &root.transform());
        probe(&root, "cube");
    });
    SceneObject* clone = engine.instantiate("Cube", {1, 2, 3});
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name(), "Cube(Clone)");
    EXPECT_EQ(clone->transform().position(), Vec3(1, 2, 3));
    EXPECT_NE(clone->transform().find("Wheel"), nullptr);
    // The hooks ran exactly once for the clone, and registering the template ran none.
    EXPECT_EQ(take(), (Strings{"cube.create", "cube.enable"}));
    // An unknown name returns null and logs an error message instead of raising a fault, so
    // callers have to check the result.
    EXPECT_EQ(engine.instantiate("Nope"), nullptr);
    EXPECT_TRUE(Log::get().contains("No template named \"Nope\""));
}

TEST_F(Lifecycle, TransformHierarchyComposesPoses) {
    SceneObject* parent = engine.create_object("p");
    SceneObject* child = engine.create_object("c", &parent->transform());
    // Two units ahead of the parent. After the yaw, the parent's +z points along +x, so the child
    // ends up at 10 + 2 = 12 on x and 0 on z.
    child->transform().set_local_position({0, 0, 2});
    parent->transform().set_position({10, 0, 0});
    parent->transform().set_euler_angles({0, 90, 0});  // yaw right: +z turns to +x
    const Vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 12, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // Reparenting with keep-world leaves it where it is.
    child->transform().set_parent(nullptr, true);
    EXPECT_NEAR(child->transform().position().x, 12, 1e-5);
    // Rotation is kept as well: the former child now carries the 90 degrees of yaw itself.
    EXPECT_NEAR(child->transform().euler_angles().y, 90, 1e-3);
}

TEST(EulerAngles, AppliedZThenXThenY) {
    // Pitch down 90 then yaw 90: forward ends up pointing straight down either way, but roll
    // first then pitch differs from pitch first then roll; this pins the order.
    const Quat q = euler_to_quat({30, 60, 45});
    // In a quaternion product the rightmost factor acts first, so this reads as roll about z, then
    // pitch about x, then yaw about y.
    const Quat expected = glm::angleAxis(glm::radians(60.f), Vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(30.f), Vec3(1, 0, 0)) *
                          glm::angleAxis(glm::radians(45.f), Vec3(0, 0, 1));
    // For unit quaternions a dot product of 1 means they are equal. The opposite sign would
    // describe the same rotation but give -1, so the test pins the sign too.
    EXPECT_NEAR(glm::dot(q, expected), 1.0f, 1e-6);
    // The angles can come back unchanged because a pitch of 30 is well away from 90, where yaw and
    // roll turn about the same axis and can no longer be told apart.
    const Vec3 back = quat_to_euler(q);
    EXPECT_NEAR(back.x, 30, 1e-3);
    EXPECT_NEAR(back.y, 60, 1e-3);
    EXPECT_NEAR(back.z, 45, 1e-3);
}

}  // namespace

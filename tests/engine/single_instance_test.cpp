// "A later copy removes itself": the engine's single-instance helper.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/single_instance.h"

using namespace pitlane;

namespace {

// Checks that one engine keeps a single live copy of a component, using a component that claims a
// static reference on creation and gives it up on destruction. The tests make copies through one
// fixture, then compare that reference, each copy's alive state and its counter. Being static, the
// reference is shared by all engines and tests, so it is emptied after each test.
struct Manager : Component {
    static inline Ref<Manager> instance;
    int created_as_instance = 0;  // on_create ran past the helper
    void on_create() override {
        // A refused copy must return here, before any creation work, so its counter stays 0.
        if (!keep_single_instance(instance, *this)) return;
        ++created_as_instance;
    }
    void on_destroy() override { release_single_instance(instance, *this); }
};

class SingleInstance : public ::testing::Test {
  protected:
    void TearDown() override { Manager::instance.reset(); }
    Manager* make(Engine& e, const char* name, bool active = true) {
        SceneObject* obj = e.create_object(name);
        // Set before the component is added, so that on an inactive object on_create waits for
        // activation.
        obj->set_active(active);
        return obj->add<Manager>();
    }
    // Declared before the engine, so it is built first and destroyed last, spanning the engine's
    // whole life.
    ScopedLogCapture log_capture_;
    Engine engine;
};

TEST_F(SingleInstance, TheFirstCopyStaysAndALaterOneRemovesItselfAtOnce) {
    Manager* first = make(engine, "first");
    Manager* later = make(engine, "later");
    EXPECT_EQ(Manager::instance.get(), first);
    EXPECT_EQ(first->created_as_instance, 1);
    EXPECT_EQ(later->created_as_instance, 0) << "the copy stops before its own creation work";
    EXPECT_FALSE(later->alive()) << "reads as destroyed in the same frame";
    EXPECT_TRUE(later->object().alive()) << "only the component goes, not its object";
    engine.frame();
    EXPECT_EQ(engine.find_objects_of_type<Manager>().size(), 1u);
}

TEST_F(SingleInstance, ACopyMadeAfterTheInstanceWentTakesOver) {
    Manager* first = make(engine, "first");
    first->object().destroy();
    EXPECT_EQ(Manager::instance.get(), nullptr) << "empty as soon as its object is destroyed";
    engine.frame();
    Manager* next = make(engine, "next");
    EXPECT_EQ(Manager::instance.get(), next);
    EXPECT_EQ(next->created_as_instance, 1);
}

TEST_F(SingleInstance, ACopyOnAnInactiveObjectDecidesWhenItIsCreated) {
    Manager* waiting = make(engine, "waiting", false);
    // Made second but claims the reference, because the waiting copy has not run on_create yet.
    Manager* live = make(engine, "live");
    EXPECT_EQ(Manager::instance.get(), live);
    waiting->object().set_active(true);  // on_create runs now, while `live` is the instance
    EXPECT_FALSE(waiting->alive());
    EXPECT_EQ(Manager::instance.get(), live);
}

TEST_F(SingleInstance, AnInstanceOfAnotherEngineDoesNotRemoveThisEnginesCopy) {
    Engine other;
    Manager* there = make(other, "there");
    // The reference still names the other engine's copy here; this one takes it over and both stay
    // alive.
    Manager* here = make(engine, "here");
    EXPECT_TRUE(here->alive());
    EXPECT_EQ(here->created_as_instance, 1);
    EXPECT_EQ(Manager::instance.get(), here);
    EXPECT_TRUE(there->alive()) << "the other engine's copy is left alone";
    make(engine, "second here");
    EXPECT_EQ(Manager::instance.get(), here) << "within one engine the rule holds as before";
}

}  // namespace

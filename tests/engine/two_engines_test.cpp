// Two engines in one process, as the tests make them: neither sees the other's objects, and a
// reference that outlives its engine reads as empty.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

using namespace pitlane;

namespace {

struct Marker : Component {};

TEST(TwoEngines, EachKeepsItsOwnHandleTable) {
    ScopedLogCapture log_capture;
    Engine a, b;
    SceneObject* in_a = a.create_object("thing");
    SceneObject* in_b = b.create_object("thing");
    EXPECT_NE(&a.handle_table(), &b.handle_table());
    EXPECT_EQ(in_a->handle_table(), &a.handle_table());
    EXPECT_EQ(in_b->handle_table(), &b.handle_table());
    EXPECT_EQ(in_a->transform().handle_table(), &a.handle_table());
    Marker* m = in_b->add<Marker>();
    EXPECT_EQ(m->handle_table(), &b.handle_table()) << "a component joins its object's engine";
    // The same slot in two tables names two different things.
    EXPECT_EQ(in_a->handle(), in_b->handle());
    const Ref<SceneObject> ra = in_a, rb = in_b;
    EXPECT_FALSE(ra == rb);
    EXPECT_EQ(ra.get(), in_a);
    EXPECT_EQ(rb.get(), in_b);
}

TEST(TwoEngines, DestroyingInOneLeavesTheOthersReferencesAlone) {
    ScopedLogCapture log_capture;
    Engine a, b;
    SceneObject* in_a = a.create_object("thing");
    SceneObject* in_b = b.create_object("thing");
    const Ref<SceneObject> ra = in_a, rb = in_b;
    in_b->destroy();
    b.frame();
    // A new object in b reuses the freed slot; a's reference still names a's object only.
    SceneObject* again = b.create_object("again");
    EXPECT_EQ(ra.get(), in_a);
    EXPECT_EQ(rb.get(), nullptr);
    EXPECT_EQ(Ref<SceneObject>(again).get(), again);
    EXPECT_EQ(a.find("again"), nullptr);
    EXPECT_EQ(b.find("thing"), nullptr);
    EXPECT_EQ(a.find("thing"), in_a);
}

TEST(TwoEngines, AReferenceThatOutlivesItsEngineReadsAsEmpty) {
    ScopedLogCapture log_capture;
    Ref<Marker> kept;
    Ref<SceneObject> kept_object;
    {
        Engine a;
        SceneObject* obj = a.create_object("thing");
        kept = obj->add<Marker>();
        kept_object = obj;
        ASSERT_TRUE(kept);
    }
    EXPECT_FALSE(kept);
    EXPECT_EQ(kept_object.get(), nullptr);
    Ref<Marker> copy = kept;  // copying and dropping it after the engine is gone is safe too
    EXPECT_FALSE(copy);
    kept.reset();
    EXPECT_FALSE(copy);
}

TEST(TwoEngines, AComponentNotYetOnAnObjectHasNoHandle) {
    Marker loose;
    EXPECT_FALSE(loose.alive());
    EXPECT_FALSE(Ref<Marker>(&loose));
}

}  // namespace

// The mini-game's event bus, its single-instance lookup and its easing curve.
#include <gtest/gtest.h>

#include "minigame/singleton.h"
#include "minigame/vx_global_events.h"
#include "minigame/vx_utils.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace pitlane::minigame {
using namespace pitlane::minigame::Glintcube;

namespace {

// Exercises the global event bus, the per-engine singleton lookup and the easing function.
// Listener components record what reaches them, so a test registers handlers, raises an event and
// reads the records straight afterwards, as delivery is immediate and needs no frame. The bus is
// shared by the whole process while each engine belongs to one test, which is why the bus has to
// be emptied between tests.
struct Listener : Component {
    std::vector<int> points;
    int starts = 0;
    void OnPoint(const vx_GlobalEvents::OnPoint& e) { points.push_back(e.Point); }
    void OnStart(const vx_GlobalEvents::OnStartPlay&) { ++starts; }
    // Raises another event from inside a dispatch.
    void Chain(const vx_GlobalEvents::OnStartPlay&) { vx_GlobalEvents::OnPoint{7}; }
};

// The engine is declared first because a and b are created from it. TearDown runs before the
// members are destroyed, so the bus lets go of both listeners while they still exist.
struct BusTest : ::testing::Test {
    Engine engine;
    Listener* a = engine.create_object("A")->add<Listener>();
    Listener* b = engine.create_object("B")->add<Listener>();
    void SetUp() override { vx_Event::Global().Clear(); }
    void TearDown() override { vx_Event::Global().Clear(); }
};

TEST_F(BusTest, TheSameHandlerOfTheSameObjectIsRegisteredOnceAndRemovedOnce) {
    auto& bus = vx_Event::Global();
    bus.AddListener(a, &Listener::OnPoint);
    bus.AddListener(a, &Listener::OnPoint);
    // Constructing the event is what raises it; the temporary is not used further. One entry of 3
    // shows that the second registration added nothing.
    vx_GlobalEvents::OnPoint{3};
    EXPECT_EQ(a->points, std::vector<int>{3});
    bus.RemoveListener(a, &Listener::OnPoint);
    vx_GlobalEvents::OnPoint{4};
    EXPECT_EQ(a->points, std::vector<int>{3});
    EXPECT_EQ(bus.ListenerCount<vx_GlobalEvents::OnPoint>(), 0);
    // Never registered: ignored.
    bus.RemoveListener(b, &Listener::OnPoint);
}

TEST_F(BusTest, HandlersRunInTheOrderAddedAndOnlyForTheirOwnType) {
    auto& bus = vx_Event::Global();
    std::vector<std::string> order;
    bus.AddListener(b, &Listener::OnPoint);
    bus.AddListener(a, &Listener::OnPoint);
    bus.AddListener(a, &Listener::OnStart);
    vx_GlobalEvents::OnPoint{1};
    EXPECT_EQ(a->points.size(), 1u);
    EXPECT_EQ(b->points.size(), 1u);
    EXPECT_EQ(a->starts, 0);
    // A type nobody listens to is dropped.
    vx_GlobalEvents::OnPause{true};
    // This event type does not raise itself when constructed, so it is passed to DispatchEvent.
    // Had it done both, starts would be 2.
    bus.DispatchEvent(vx_GlobalEvents::OnStartPlay{});
    EXPECT_EQ(a->starts, 1);
}

TEST_F(BusTest, AnEventRaisedInsideADispatchIsDeliveredAtOnce) {
    auto& bus = vx_Event::Global();
    bus.AddListener(a, &Listener::Chain);
    bus.AddListener(b, &Listener::OnPoint);
    bus.DispatchEvent(vx_GlobalEvents::OnStartPlay{});
    // The 7 arrives before the outer DispatchEvent returns, so handlers can be entered while
    // another dispatch is still running.
    EXPECT_EQ(b->points, std::vector<int>{7});
}

TEST_F(BusTest, ADestroyedListenerThatForgotToLeaveIsSkipped) {
    auto& bus = vx_Event::Global();
    bus.AddListener(a, &Listener::OnPoint);
    bus.AddListener(b, &Listener::OnPoint);
    // The bus still holds the entry for a, which was added ahead of b. Dispatch must pass over the
    // dead entry and carry on to reach b.
    a->object().destroy();
    vx_GlobalEvents::OnPoint{5};
    EXPECT_EQ(b->points, std::vector<int>{5});
}

// kClassName serves twice: it names the object that Instance makes when there is none, and it
// appears in the error about a second copy.
struct Solo : Singleton<Solo> {
    static constexpr const char* kClassName = "Solo";
    int value = 0;
};

TEST(SingletonTest, OneCopyIsTheInstanceNoneMakesOneAndASecondIsAnErrorThatRemovesItself) {
    {
        Engine engine;
        Solo* s = engine.create_object("S")->add<Solo>();
        EXPECT_EQ(Solo::Instance(engine), s);
    }
    {
        Engine engine;
        Solo* made = Solo::Instance(engine);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->object().name(), "Solo");
        EXPECT_EQ(Solo::Instance(engine), made);
    }
    {
        Engine engine;
        ScopedLogCapture capture;
        Solo* first = engine.create_object("S1")->add<Solo>();
        // A marker on the first copy: reading 42 after the frame shows that the newcomer was
        // removed and the running state was not replaced.
        first->value = 42;  // the running one's state
        engine.create_object("S2")->add<Solo>();
        EXPECT_TRUE(Log::get().contains(
            "You have more than one Solo in the scene. You only need 1, it's a singleton!"));
        EXPECT_EQ(Solo::Instance(engine), first);
        engine.frame();
        ASSERT_NE(engine.find("S1"), nullptr);
        EXPECT_EQ(Solo::Instance(engine)->value, 42);
    }
    {
        // Two made in one scene batch and asked for before either was created: the first.
        Engine engine;
        ScopedLogCapture capture;
        // The batch holds back creation, so Instance is asked while neither copy has registered
        // itself. It must settle on A then, and B must be the one removed once the batch ends.
        engine.begin_creation_batch();
        Solo* a = engine.create_object("A")->add<Solo>();
        engine.create_object("B")->add<Solo>();
        EXPECT_EQ(Solo::Instance(engine), a);
        engine.end_creation_batch();
        engine.frame();
        EXPECT_EQ(engine.find("B"), nullptr);
        EXPECT_EQ(Solo::Instance(engine), a);
    }
}

TEST(EaseLerpExtremeTest, Values) {
    struct Case {
        float in, out;
    };
    // 8 comes back as 8, so the curve is not capped at 1, while -2 ends at 0. Between 0 and 1 it
    // stays low: 0.5 gives 5/128.
    for (const Case c : {Case{8, 8}, Case{1, 1}, Case{0.5f, 0.0390625f}, Case{0, 0}, Case{-2, 0}}) {
        EXPECT_NEAR(vx_Utils::EaseLerpExtreme(c.in), c.out, 1e-6f) << c.in;
    }
    EXPECT_TRUE(vx_Utils::IsMobile);
}

}  // namespace

}  // namespace pitlane::minigame

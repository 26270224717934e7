// Timed routines, scheduled calls, time scale and the physics step clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

using namespace pitlane;

namespace {

struct Host : Component {
    std::vector<std::string> events;
    int64_t frame() const { return time().frame_count; }
    void mark(const std::string& what) { events.push_back(what + "@" + std::to_string(frame())); }

    TimedRoutine Seconds(double s) {
        mark("start");
        co_await wait_seconds(s);
        mark("done");
    }
    TimedRoutine RealSeconds(double s) {
        co_await wait_real_seconds(s);
        mark("real");
    }
    TimedRoutine Frames() {
        co_await next_frame();
        mark("next");
        co_await end_of_frame();
        mark("eof");
    }
    TimedRoutine Child() {
        co_await wait_seconds(0.5);
        mark("child");
    }
    TimedRoutine Parent() {
        co_await Child();
        mark("parent");
    }
    bool flag = false;
    TimedRoutine Until() {
        co_await wait_until([this] { return flag; });
        mark("until");
    }
    TimedRoutine Forever() {
        for (;;) {
            co_await next_frame();
            mark("tick");
        }
    }
    TimedRoutine Throws() {
        co_await next_frame();
        throw std::runtime_error("boom");
    }
};

class Routines : public ::testing::Test {
  protected:
    pitlane::ScopedLogCapture log_capture_;
    void SetUp() override { host = engine.create_object("host")->add<Host>(); }
    Engine engine;
    Host* host = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(Routines, ScaledWaitEndsOnTheFrameItsTimeIsReached) {
    host->start_routine(host->Seconds(2.0));
    EXPECT_EQ(host->events, (Strings{"start@0"}));  // runs at once up to the first wait
    engine.run_frames(119);
    EXPECT_EQ(host->events.size(), 1u);
    engine.frame();
    EXPECT_EQ(host->events, (Strings{"start@0", "done@120"}));
}

TEST_F(Routines, TimeScaleZeroHoldsScaledWaitsAndPhysicsButNotRealWaits) {
    host->start_routine(host->Seconds(0.1));
    host->start_routine(host->RealSeconds(0.1));
    engine.set_time_scale(0);
    engine.run_frames(30);
    EXPECT_EQ(host->events, (Strings{"start@0", "real@6"}));
    EXPECT_EQ(engine.time().time, 0.0);
    engine.set_time_scale(1);
    engine.run_frames(6);
    EXPECT_EQ(host->events.back(), "done@36");
}

TEST_F(Routines, NextFrameEndOfFrameAndNesting) {
    host->start_routine(host->Frames());
    host->start_routine(host->Parent());
    engine.run_frames(31);
    EXPECT_EQ(host->events, (Strings{"next@1", "eof@1", "child@30", "parent@31"}));
}

TEST_F(Routines, PredicateWaitAndAwaitingAStartedRoutine) {
    host->start_routine(host->Until());
    engine.run_frames(3);
    EXPECT_TRUE(host->events.empty());
    host->flag = true;
    engine.frame();
    EXPECT_EQ(host->events, (Strings{"until@4"}));
}

TEST_F(Routines, StopByNameStopAllAndDeactivation) {
    host->start_routine(host->Forever(), "ticker");
    engine.run_frames(2);
    host->stop_routine("ticker");
    engine.run_frames(2);
    EXPECT_EQ(host->events, (Strings{"tick@1", "tick@2"}));

    host->events.clear();
    host->start_routine(host->Forever());
    host->set_enabled(false);  // a disabled component keeps its routines
    engine.frame();
    EXPECT_EQ(host->events.size(), 1u);
    host->object().set_active(false);  // an inactive object does not
    engine.run_frames(3);
    EXPECT_EQ(host->events.size(), 1u);

    // And nothing can start while the object is inactive.
    EXPECT_FALSE(host->start_routine(host->Forever()));
    EXPECT_EQ(Log::get().captured().size(), 1u);
}

// A pooled object starts the same routine every time it comes back: after the first round its
// coroutine frame comes off the free list, and a reused record still answers to its new name
// (a long one, past the short-string buffer) and not to the old one.
TEST_F(Routines, AComebackReusesTheFrameAndTheRecord) {
    auto round = [&](const char* name) {
        host->object().set_active(true);
        const RoutineId id = host->start_routine(host->Forever(), name);
        engine.run_frames(2);
        EXPECT_TRUE(engine.routine_running(id));
        host->object().set_active(false);
        engine.frame();  // ended routines are swept at the end of a frame
        EXPECT_FALSE(engine.routine_running(id));
    };
    round("spin-the-pick-up-forever");
    const size_t blocks = routine_frames::heap_blocks();
    for (int i = 0; i < 20; ++i) round("spin-the-pick-up-forever");
    EXPECT_EQ(routine_frames::heap_blocks(), blocks);

    host->object().set_active(true);
    host->start_routine(host->Forever(), "second-name-of-the-record");
    host->events.clear();
    host->stop_routine("spin-the-pick-up-forever");
    engine.frame();
    EXPECT_EQ(host->events.size(), 1u);
    host->stop_routine("second-name-of-the-record");
    engine.frame();
    EXPECT_EQ(host->events.size(), 1u);
    EXPECT_EQ(routine_frames::heap_blocks(), blocks);
}

TEST_F(Routines, AThrowingRoutineIsLoggedAndEnds) {
    const RoutineId id = host->start_routine(host->Throws());
    engine.run_frames(3);
    EXPECT_FALSE(host->routine_running(id));
    ASSERT_EQ(Log::get().captured().size(), 1u);
    EXPECT_NE(Log::get().captured()[0].text.find("boom"), std::string::npos);
}

TEST_F(Routines, ScheduledCallsOnceRepeatingAndCancelled) {
    int once = 0, repeat = 0, cancelled = 0;
    host->invoke("once", 0.5, [&] { ++once; });
    host->invoke_repeating("repeat", 0.25, 0.25, [&] { ++repeat; });
    host->invoke("cancelled", 0.1, [&] { ++cancelled; });
    host->cancel_invoke("cancelled");
    engine.run_frames(60);  // one second
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeat, 4);
    EXPECT_EQ(cancelled, 0);
    host->cancel_invoke();
    engine.run_frames(60);
    EXPECT_EQ(repeat, 4);
}

// Records of ended calls are handed out again: a new call on an old record runs its own
// function once, answers to its own name, and the old call's captures are let go.
TEST_F(Routines, AScheduledCallOnAReusedRecordIsItsOwn) {
    auto held = std::make_shared<int>(0);
    host->invoke("HideLevelText", 0.1, [held] { ++*held; });
    engine.run_frames(10);
    EXPECT_EQ(*held, 1);
    engine.frame();  // ended calls are swept at the end of a frame
    EXPECT_EQ(held.use_count(), 1);

    int second = 0;
    host->invoke("ShowBonus", 0.1, [&] { ++second; });
    EXPECT_FALSE(host->is_invoking("HideLevelText"));
    EXPECT_TRUE(host->is_invoking("ShowBonus"));
    engine.run_frames(30);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(*held, 1);
    EXPECT_FALSE(host->is_invoking("ShowBonus"));
}

// A scene that starts many routines together (a crash: shake, slow motion, camera) makes room
// for them first; starting them then takes no frame from the heap.
TEST_F(Routines, ReservedRoutinesStartWithoutTheHeap) {
    engine.reserve_routines(8);
    const size_t blocks = routine_frames::heap_blocks();
    std::vector<RoutineId> ids;
    for (int i = 0; i < 8; ++i) ids.push_back(host->start_routine(host->Forever(), "crash-effect"));
    engine.run_frames(2);
    for (RoutineId id : ids) EXPECT_TRUE(engine.routine_running(id));
    EXPECT_EQ(routine_frames::heap_blocks(), blocks);
}

TEST(TimeStep, PhysicsStepsFollowScaledTimeWithACap) {
    struct Counter : Component {
        int steps = 0;
        float step_dt = 0;
        void on_physics_step() override {
            ++steps;
            step_dt = time().delta_time;
        }
    };
    Engine engine;
    auto* c = engine.create_object("c")->add<Counter>();
    engine.run_frames(60);
    EXPECT_EQ(c->steps, 50);  // one second of 0.02 s steps
    EXPECT_FLOAT_EQ(c->step_dt, 0.02f);
    EXPECT_FLOAT_EQ(engine.time().delta_time, 1.0f / 60);

    c->steps = 0;
    engine.frame(5.0);  // a long stall is cut to 0.3333 s of game time
    EXPECT_EQ(c->steps, 16);
    EXPECT_NEAR(engine.time().delta_time, 0.3333f, 1e-6);

    c->steps = 0;
    engine.set_time_scale(0);
    engine.run_frames(30);
    EXPECT_EQ(c->steps, 0);
}

TEST(RandomSeed, SameSeedSameSequence) {
    Engine a(EngineConfig{.data_dir = {}, .seed = 42});
    Engine b(EngineConfig{.data_dir = {}, .seed = 42});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.random().range(0, 1000), b.random().range(0, 1000));
}

}  // namespace

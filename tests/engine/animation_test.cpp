// Animator: parameters, states, transitions, behaviours, root motion and the IK pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

using namespace pitlane;

namespace {

using Strings = std::vector<std::string>;

// Writes each hook call to a list that the test owns. Journals on different states share one list,
// which shows the order of calls across states as well as within one.
struct Journal : StateBehaviour {
    Strings* out;
    explicit Journal(Strings* o) : out(o) {}
    void on_state_enter(Animator&, const AnimatorStateInfo& s, int) override {
        out->push_back("enter " + s.name);
    }
    void on_state_update(Animator&, const AnimatorStateInfo& s, int) override {
        out->push_back("update " + s.name);
    }
    void on_state_exit(Animator&, const AnimatorStateInfo& s, int) override {
        out->push_back("exit " + s.name);
    }
};

// Switches root motion off while its state runs.
struct RootMotionOff : StateBehaviour {
    void on_state_enter(Animator& a, const AnimatorStateInfo&, int) override {
        a.apply_root_motion = false;
    }
    // Exit sets the flag to true whatever it was before entry, so a state with this behaviour
    // leaves root motion on behind it.
    void on_state_exit(Animator& a, const AnimatorStateInfo&, int) override {
        a.apply_root_motion = true;
    }
};

// Gives each test a figure whose animator has one looping state and two that end. Idle is added
// first and is therefore the state the tests start from.
class Animation : public ::testing::Test {
  protected:
    // Declared before the engine, so capture starts before the engine is built and ends after it
    // is gone.
    pitlane::ScopedLogCapture log_capture_;
    void SetUp() override {
        figure = engine.create_object("Figure");
        anim = figure->add_configured<Animator>([](Animator& a) {
            a.add_state("Idle", 2, true);
            a.add_state({.name = "InitGame", .length = 1, .clip_count = 1});
            // Half a second played at speed 2 gives a state that lasts 0.25 s.
            a.add_state({.name = "Pum", .length = 0.5f, .speed = 2, .clip_count = 3});
        });
    }
    // Behaviours keep a pointer to this list. Members are destroyed in reverse order, so standing
    // before the engine it outlives them.
    Strings journal;
    Engine engine;
    SceneObject* figure = nullptr;
    Animator* anim = nullptr;
};

TEST_F(Animation, PlayAndCurrentStateInfo) {
    EXPECT_EQ(anim->get_current_state_info(0).name, "Idle");  // the first state is the default
    ASSERT_TRUE(anim->play("InitGame", 0, 0));
    // No frame has run since play(), so the new state must be visible at once.
    AnimatorStateInfo s = anim->get_current_state_info(0);
    EXPECT_TRUE(s.is_name("InitGame"));
    EXPECT_EQ(s.name_hash, Animator::string_to_hash("InitGame"));
    EXPECT_NE(s.name_hash, Animator::string_to_hash("Idle"));
    EXPECT_FLOAT_EQ(s.normalized_time, 0);
    EXPECT_FLOAT_EQ(s.length, 1);
    EXPECT_EQ(anim->current_clip_count(0), 1);

    struct Step {
        int frames;
        float normalized;
    };
    // A state that does not loop keeps counting past its end, as the game's waits expect.
    for (const Step& st : {Step{30, 0.5f}, Step{30, 1}, Step{30, 1.5f}}) {
        // A frame is 1/60 s, so 30 frames add 0.5 to a state one second long. The steps add up,
        // since nothing restarts the state between them.
        engine.run_frames(st.frames);
        EXPECT_NEAR(anim->get_current_state_info(0).normalized_time, st.normalized, 1e-4);
    }
    // The state's own speed shortens its length; the animator's speed scales the clock.
    anim->play("Pum", 0, 0.25f);
    s = anim->get_current_state_info(0);
    EXPECT_FLOAT_EQ(s.length, 0.25f);
    EXPECT_FLOAT_EQ(s.normalized_time, 0.25f);
    EXPECT_EQ(anim->current_clip_count(0), 3);
    anim->speed = 0.5f;
    engine.run_frames(15);  // 0.25 s × 0.5 × 2 over a 0.5 s clip
    // The 0.25 s of game time becomes 0.25 s of clip, half its length; with the start at 0.25 that
    // makes 0.75.
    EXPECT_NEAR(anim->get_current_state_info(0).normalized_time, 0.75f, 1e-4);
    // Paused by the time scale, or disabled: nothing moves.
    engine.set_time_scale(0);
    engine.run_frames(15);
    // The clock runs again before the animator is disabled, so the second wait tests the disabling
    // alone.
    engine.set_time_scale(1);
    anim->set_enabled(false);
    engine.run_frames(15);
    EXPECT_NEAR(anim->get_current_state_info(0).normalized_time, 0.75f, 1e-4);

    // One clip each for Idle and InitGame and three for Pum.
    EXPECT_EQ(anim->animation_clip_count(), 5);
    EXPECT_FALSE(anim->play("Missing", 0, 0));
    // A failed play() leaves the running state alone; it returns false and logs a line.
    EXPECT_EQ(anim->get_current_state_info(0).name, "Pum");
    EXPECT_TRUE(Log::get().contains("Animator Figure: no state Missing on layer 0"));
}

TEST_F(Animation, BehavioursSeeEnterEveryUpdateAndExitInOrder) {
    anim->add_state("Walk", 1, true);
    anim->add_behaviour<Journal>("Walk", 0, &journal);
    anim->add_behaviour<Journal>("Idle", 0, &journal);
    EXPECT_EQ(anim->add_behaviour<Journal>("Nowhere", 0, &journal), nullptr);
    anim->add_transition({.from = "Idle", .to = "Walk", .conditions = {{"Go", ConditionMode::If}}});
    anim->add_transition(
        {.from = "Walk", .to = "Idle", .conditions = {{"Stop", ConditionMode::If}}});

    engine.frame();  // the default state is entered in the first update
    anim->set_trigger("Go");
    engine.frame();  // Idle updates, then the transition takes the trigger
    EXPECT_FALSE(anim->get_trigger("Go"));
    engine.run_frames(2);
    // A bool, unlike the trigger above, is not used up by the transition it allows and stays true.
    anim->set_bool("Stop", true);
    engine.frame();
    // Frame by frame: the first only enters Idle; the second updates Idle and changes to Walk; the
    // next two update Walk; the fifth updates it once more before leaving. A state is thus updated
    // in the frame that leaves it, but not in the one that enters it.
    EXPECT_EQ(journal,
              (Strings{"enter Idle", "update Idle", "exit Idle", "enter Walk", "update Walk",
                       "update Walk", "update Walk", "exit Walk", "enter Idle"}));
    // play() runs exit and enter at once, within the caller.
    journal.clear();
    // Stop is still true, but transitions are taken in frames and none runs here, so Walk is not
    // left again.
    anim->play("Walk", 0, 0);
    EXPECT_EQ(journal, (Strings{"exit Idle", "enter Walk"}));
}

TEST_F(Animation, TransitionConditionsAndTriggers) {
    anim->add_state("Walk", 1, true);
    anim->add_state("Die", 1);
    // Both conditions must hold, so speed alone does not start the walk.
    anim->add_transition({.from = "Idle",
                          .to = "Walk",
                          .conditions = {{"Forward", ConditionMode::Greater, 0.1f},
                                         {"Idling", ConditionMode::IfNot}}});
    // An empty from means any state, so this one can fire from Walk without a transition of its
    // own there.
    anim->add_transition(
        {.from = "", .to = "Die", .conditions = {{"Death", ConditionMode::Equals, 2}}});
    anim->add_transition(
        {.from = "Die", .to = "Idle", .conditions = {}, .has_exit_time = true, .exit_time = 1});
    // Starts as true, which blocks the walk until the second step clears it.
    anim->add_parameter("Idling", AnimatorParameterType::Bool, 1);
    anim->set_trigger("Pain");  // no transition uses it: it stays set
    // Enters the default state, so that the steps below begin in Idle.
    engine.frame();

    struct Step {
        const char* what;
        std::function<void()> act;
        int frames;
        const char* state;
    };
    // The steps run in sequence, each from the state the last one left. Death returns to 0 so that
    // the any-state transition no longer holds. Die lasts 1 s: 30 frames bring it to 0.5, and 31
    // more take it just past its exit time. Forward is cleared for the last step because Idling is
    // false by then, and Idle would otherwise lead on to Walk.
    const Step steps[] = {
        {"moving, still idling", [&] { anim->set_float("Forward", 0.5f); }, 1, "Idle"},
        {"moving, not idling", [&] { anim->set_bool("Idling", false); }, 1, "Walk"},
        {"any state on an int", [&] { anim->set_int("Death", 2); }, 1, "Die"},
        {"not back before its exit time", [&] { anim->set_int("Death", 0); }, 30, "Die"},
        {"back after it", [&] { anim->set_float("Forward", 0); }, 31, "Idle"},
    };
    for (const Step& s : steps) {
        s.act();
        engine.run_frames(s.frames);
        EXPECT_EQ(anim->get_current_state_info(0).name, s.state) << s.what;
    }
    EXPECT_TRUE(anim->get_trigger("Pain"));
    anim->reset_trigger("Pain");
    EXPECT_FALSE(anim->get_trigger("Pain"));
    EXPECT_FLOAT_EQ(anim->get_float("Death"), 0);  // ints read as floats too
    EXPECT_FALSE(anim->get_bool("Unknown"));
}

TEST_F(Animation, StatesSampleWhatTheyAnimate) {
    // A flash: the image's alpha falls from 1 to 0 over the state.
    float alpha = -1;
    // The callback gets the time as a share of the state's length: 15 frames are 0.25 s of 0.5 s,
    // so t is 0.5. The min keeps alpha from going below 0 if t runs past 1.
    anim->add_state({.name = "full", .length = 0.5f, .sample = [&](Animator&, float t) {
                         alpha = 1 - std::min(t, 1.0f);
                     }});
    anim->play("full", 0, 0);
    EXPECT_FLOAT_EQ(alpha, 1);  // sampled on entry
    engine.run_frames(15);
    EXPECT_NEAR(alpha, 0.5f, 1e-4);
    engine.run_frames(30);
    EXPECT_FLOAT_EQ(alpha, 0);
}

TEST_F(Animation, DampedFloatApproachesItsTarget) {
    // A first-order lag: after one time constant about 63 % of the way.
    for (int i = 0; i < 6; ++i) anim->set_float("Forward", 1, 0.1f, 1.0f / 60);
    // Six steps of 1/60 s make 0.1 s, one time constant, and 1 - 1/e is about 0.632. The lag must
    // be exponential in each step: moving a plain sixth of the remaining way each time would give
    // 0.665, outside the tolerance. No frames are run, as the time comes from the last argument.
    EXPECT_NEAR(anim->get_float("Forward"), 1 - std::exp(-1.0f), 1e-3);
    anim->set_float("Forward", 5, 0.1f, 0);  // no time passed: no change
    EXPECT_NEAR(anim->get_float("Forward"), 1 - std::exp(-1.0f), 1e-3);
}

TEST_F(Animation, RootMotionMovesTheObjectUnlessSwitchedOff) {
    anim->add_state({.name = "Walk", .length = 1, .loop = true, .root_velocity = {0, 0, 1.5f}});
    // Has the same root velocity as Walk, so only the behaviour can account for the figure
    // standing still.
    anim->add_state({.name = "Seated", .length = 1, .loop = true, .root_velocity = {0, 0, 1.5f}});
    anim->add_behaviour<RootMotionOff>("Seated");
    figure->transform().set_euler_angles({0, 90, 0});  // facing +x
    anim->apply_root_motion = true;
    anim->play("Walk", 0, 0);
    engine.run_frames(60);
    // The velocity is in the figure's own axes: 1.5 m/s forward for 60 frames is 1.5 m, along x
    // because of the quarter turn.
    EXPECT_NEAR(figure->transform().position().x, 1.5f, 1e-3);
    EXPECT_NEAR(figure->transform().position().z, 0, 1e-3);
    EXPECT_NEAR(anim->velocity().x, 1.5f, 1e-3);

    anim->play("Seated", 0, 0);
    // play() calls the enter hook before it returns, so the flag is already off without a frame.
    EXPECT_FALSE(anim->apply_root_motion);
    engine.run_frames(60);
    // Another second with root motion on would have brought it to 3 m.
    EXPECT_NEAR(figure->transform().position().x, 1.5f, 1e-3);
    anim->play("Walk", 0, 0);
    // Set by the exit hook of Seated; Walk has no behaviour that touches the flag.
    EXPECT_TRUE(anim->apply_root_motion);
}

TEST_F(Animation, IkPassReachesComponentsOnTheAnimatorsObject) {
    struct Hands : Component, AnimatorIkReceiver {
        int calls = 0;
        void on_animator_ik(int layer) override {
            ++calls;
            // Looked up on the component's own object, which is where the animator that makes the
            // call sits.
            auto* a = object().get<Animator>();
            a->set_ik_position_weight(AvatarIKGoal::RightHand, 1);
            a->set_ik_position(AvatarIKGoal::RightHand, {0, 1, 0.4f});
            (void)layer;
        }
    };
    auto* hands = figure->add<Hands>();
    engine.run_frames(3);
    EXPECT_EQ(hands->calls, 0);  // no layer asks for the pass
    anim->set_ik_pass(0, true);
    engine.run_frames(3);
    // One call a frame for the single layer with the pass on; the three frames before it was
    // switched on added none.
    EXPECT_EQ(hands->calls, 3);
    // Goals set inside the callback can still be read after the frame.
    EXPECT_FLOAT_EQ(anim->get_ik_position_weight(AvatarIKGoal::RightHand), 1);
    EXPECT_EQ(anim->get_ik_position(AvatarIKGoal::RightHand), Vec3(0, 1, 0.4f));
}

}  // namespace

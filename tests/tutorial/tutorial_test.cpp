// The two tutorial overlays: the saved keys decide whether hints play, the highlight hides for
// a hint's time and shows again, and the fifth mini-game's first hint plays at once.
#include <gtest/gtest.h>

#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "tutorial/mini_game1_tutorial.h"
#include "tutorial/minigame5_tutorial.h"

namespace pitlane::tutorial {

namespace {

template <typename T>
struct Overlay {
    Engine engine;
    T* tut = nullptr;
    Image* highlight = nullptr;
    Animator* anim = nullptr;
    SceneObject* holder = nullptr;
    explicit Overlay(std::optional<int> key_value) {
        // Each overlay reads its own key; a type other than MiniGame1Tutorial gets the fifth
        // game's.
        const char* key = std::is_same_v<T, MiniGame1Tutorial> ? "MG1Tut" : "MG5Tut";
        // Stored before the component is added, since the finished flag is expected to be right as
        // soon as this constructor returns. No value leaves the key absent, which differs from
        // storing 0.
        if (key_value) engine.prefs().set_int(key, *key_value);
        SceneObject* canvas = engine.create_object("Canvas");
        holder = engine.create_object("TutorialHolder", &canvas->transform());
        // Starts closed so that a test can see NextAnimation open it.
        holder->set_active(false);
        // The batch keeps the highlight, the animator and its states together with the tutorial,
        // so all are in place when it ends. The fifth game's hint needs this, as it plays without
        // waiting for a frame.
        engine.begin_creation_batch();
        SceneObject* obj = engine.create_object("Tutorial");
        highlight = engine.create_object("Hand", &obj->transform())->add<Image>();
        anim = obj->add<Animator>();
        // Idle comes first and is the state expected when no hint has played.
        for (const char* s : {"Idle", "Tut1MG5", "Step"})
            anim->add_state({.name = s, .length = 5, .loop = true});
        tut = obj->add<T>();
        engine.end_creation_batch();
    }
};

TEST(Tutorials, OnlyAStoredOneMeansFinished) {
    struct Case {
        std::optional<int> stored;
        bool finished;
    };
    for (const Case c :
         {Case{std::nullopt, false}, Case{2, false}, Case{0, false}, Case{1, true}}) {
        // The flag is static, so each new overlay must overwrite what the one before it left.
        Overlay<MiniGame1Tutorial> one(c.stored);
        EXPECT_EQ(MiniGame1Tutorial::tutorialFinished, c.finished);
        Overlay<Minigame5Tutorial> five(c.stored);
        EXPECT_EQ(Minigame5Tutorial::tutorialFinished, c.finished);
    }
}

TEST(Tutorials, AHintPlaysItsStateHidesTheHighlightForItsTimeThenShowsIt) {
    Overlay<MiniGame1Tutorial> o(std::nullopt);
    ScopedLogCapture capture;
    o.tut->NextAnimation("Step", 1);
    EXPECT_TRUE(o.holder->active_self());
    EXPECT_TRUE(Log::get().contains("NEXT ANIMACIJAAAAAA"));
    EXPECT_EQ(o.anim->get_current_state_info().name, "Step");
    EXPECT_EQ(o.highlight->color.a, 0);
    // At 60 frames a second, 55 frames are about 0.92 s, just short of the hint's 1 s; the next 10
    // make it about 1.08 s.
    o.engine.run_frames(55);
    EXPECT_EQ(o.highlight->color.a, 0);
    o.engine.run_frames(10);
    EXPECT_EQ(o.highlight->color, Color(1, 1, 1, 1));
    o.tut->TaskFinished();
    EXPECT_TRUE(Log::get().contains("TaskFinished"));
    EXPECT_EQ(o.highlight->color.a, 0);
    // At time scale 0 the hint's time never runs out.
    o.tut->NextAnimation("Step", 1);
    o.engine.set_time_scale(0);
    // These 120 frames would be 2 s at normal speed, twice the hint's time.
    o.engine.run_frames(120);
    EXPECT_EQ(o.highlight->color.a, 0);
}

TEST(Tutorials, AFinishedTutorialStaysQuietButStillOpensItsHolder) {
    Overlay<MiniGame1Tutorial> o(1);
    o.tut->NextAnimation("Step", 1);
    EXPECT_TRUE(o.holder->active_self());
    EXPECT_EQ(o.anim->get_current_state_info().name, "Idle");
    // 90 frames are 1.5 s, longer than the 1 s asked for, so a highlight due to return would have
    // done so.
    o.engine.run_frames(90);
    EXPECT_EQ(o.highlight->color.a, 0);
}

TEST(Tutorials, TheFifthPlaysItsFirstHintAtOnceFinishedOrNot) {
    for (std::optional<int> stored : {std::optional<int>{}, std::optional<int>{1}}) {
        Overlay<Minigame5Tutorial> o(stored);
        EXPECT_EQ(o.anim->get_current_state_info().name, "Tut1MG5");
        // On the second pass this must be the new overlay, not the one destroyed with the first
        // engine.
        EXPECT_EQ(Minigame5Tutorial::Instance.get(), o.tut);
    }
}

}  // namespace

}  // namespace pitlane::tutorial

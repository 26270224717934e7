// The block's moves: sliding by the outer thirds (and keys), flipping by the middle third, the
// corner and side triggers, and the start of a run.
#include <gtest/gtest.h>

#include "minigame/minigame_fixture.h"
#include "minigame/vx_change_detector.h"
#include "minigame/vx_side_limit_detector.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"

namespace pitlane::minigame {
using namespace pitlane::minigame::Glintcube;
using pitlane::testing::kPlane;
using pitlane::testing::MiniGameFixture;

namespace {

// Plays the block through held touches, keys and trigger volumes, and checks where it ends up and
// which side changes are announced. Input sets a direction on f.player, while f.changer owns the
// current face and puts the block on that face's plane, either at once or smoothly for a flip.
// SideLog listens on the global event hub and records the side and the flip flag of each change
// while it is enabled. Tests create it before the run and clear it after start_run, so changes
// made by the start are not counted.
struct SideLog : Component {
    std::vector<std::pair<LevelSides, bool>> changes;
    void OnChangeSide(const vx_GlobalEvents::OnChangeSide& e) {
        changes.push_back({e.Side, e.byFlip});
    }
    void on_enable() override { vx_Event::Global().AddListener(this, &SideLog::OnChangeSide); }
    void on_disable() override { vx_Event::Global().RemoveListener(this, &SideLog::OnChangeSide); }
};

TEST(PlayerMoves, ARunStartsOnTheFloorHeldStillUntilTheStartAnimationHasPlayed) {
    MiniGameFixture f;
    // Puts the block on the ceiling first, so finding it on the floor afterwards proves that the
    // start moved it.
    f.changer->Change(LevelSides::Up, false, false);
    f.gm->StartGame();
    EXPECT_EQ(f.changer->Side(), LevelSides::Down);
    EXPECT_FLOAT_EQ(f.player_pos().y, -kPlane);
    EXPECT_FALSE(f.player->CanControll);
    f.seconds(1.4);  // 0.5 s wait, then the one-clip state
    EXPECT_FALSE(f.player->CanControll);
    // Control is still off at 1.4 s and on by 1.6 s, which brackets the end of the start
    // animation.
    f.seconds(0.2);
    EXPECT_TRUE(f.player->CanControll);
}

TEST(PlayerMoves, TheOuterThirdsSlideTheBlockAcrossItsFaceUpToTheClamp) {
    MiniGameFixture f;
    f.start_run();
    // 1000 px wide: thirds at 333 and 666.
    struct Case {
        float x;
        float dir;
    };
    // Checks the zone edges: 332 is still left and 666 already right, while 333 falls in the
    // middle zone, as the flip test shows.
    for (const Case c : {Case{0, -1}, Case{332, -1}, Case{666, 1}, Case{999, 1}}) {
        // Back to the centre for each case, or the distances would add up.
        f.player->transform().set_position({0, -kPlane, 0});
        f.hold(c.x);
        f.frames(10);
        // Ten frames at 0.1 a frame make 1.0 to the pushed side.
        EXPECT_NEAR(f.player_pos().x, c.dir * 0.1f * 10, 1e-4f) << c.x;
        EXPECT_EQ(f.player->MovementValue(), c.dir);
        f.lift();
        EXPECT_EQ(f.player->MoveDirection, 0);
    }
    f.hold(999);
    // Unclamped, 120 frames would carry the block 12 units from the centre; it must stop at
    // exactly kPlane.
    f.seconds(2);
    EXPECT_FLOAT_EQ(f.player_pos().x, kPlane);
    f.lift();
}

TEST(PlayerMoves, SlidingFollowsTheFaceAndStopsAtTimeScaleZero) {
    MiniGameFixture f;
    f.start_run();
    struct Case {
        LevelSides side;
        Vec3 step;  // position change for one frame pushed right
    };
    // A push to the right goes the same way round the tunnel on these faces: +x on the floor, +y
    // on the right wall, -x on the ceiling, -y on the left wall.
    const Case cases[] = {{LevelSides::Left, {0, -0.1f, 0}},
                          {LevelSides::Right, {0, 0.1f, 0}},
                          {LevelSides::Up, {-0.1f, 0, 0}},
                          {LevelSides::Down, {0.1f, 0, 0}}};
    for (const Case& c : cases) {
        f.changer->Change(c.side, false, false);
        // Multiplying by 0 puts the block on the tunnel's axis. The second Change then sets it
        // back on the plane at the middle of the face, clear of the clamp.
        f.player->transform().set_position({f.player_pos().x * 0, f.player_pos().y * 0, 0});
        f.changer->Change(c.side, false, false);
        const Vec3 before = f.player_pos();
        f.hold(900);
        f.frames(1);
        const Vec3 moved = f.player_pos() - before;
        EXPECT_NEAR(moved.x, c.step.x, 1e-5f);
        EXPECT_NEAR(moved.y, c.step.y, 1e-5f);
        f.lift();
    }
    // Sliding is scaled by game time, so a held finger must not move the block while time stands
    // still.
    f.engine.set_time_scale(0);
    const Vec3 before = f.player_pos();
    f.hold(900);
    f.frames(5);
    EXPECT_EQ(f.player_pos(), before);
    f.lift();
}

TEST(PlayerMoves, TheMiddleThirdFlipsSmoothlyAndRepeatsEveryFifthOfASecondWhileHeld) {
    MiniGameFixture f;
    auto* log = f.engine.create_object("Log")->add<SideLog>();
    f.start_run();
    // The start may announce side changes itself; they must not count as flips.
    log->changes.clear();
    f.hold(333);  // exactly one third: the middle zone
    f.frames(1);
    ASSERT_EQ(log->changes.size(), 1u);
    EXPECT_EQ(log->changes[0], std::make_pair(LevelSides::Up, true));
    EXPECT_EQ(f.player->m_Scale.m_State, vx_PlayerScale::State::Flip);
    EXPECT_LT(f.player_pos().y, 0);  // on its way, not there at once
    // Too short for the repeat. The next 0.15 s passes the 0.2 s mark but stays well short of 0.4
    // s, when a third flip would be due.
    f.seconds(0.1);
    EXPECT_EQ(log->changes.size(), 1u);
    f.seconds(0.15);
    EXPECT_EQ(log->changes.size(), 2u);  // held: flipped back after 0.2 s
    f.lift();
    // Two flips cancel out, so once the smooth move has finished the block is back on the floor.
    f.seconds(1);
    EXPECT_NEAR(f.player_pos().y, -kPlane, 1e-4f);
    // At time scale 0 a held middle finger flips no more than the first time.
    f.engine.set_time_scale(0);
    log->changes.clear();
    f.hold(500);
    f.frames(30);
    // Thirty frames are half a second of unscaled time, enough for two repeats if the wait ignored
    // the time scale.
    EXPECT_LE(log->changes.size(), 1u);
    f.lift();
}

TEST(PlayerMoves, KeysPlayTheThirds) {
    MiniGameFixture f;
    auto* log = f.engine.create_object("Log")->add<SideLog>();
    f.start_run();
    log->changes.clear();
    f.engine.input().press_key(Key::Right);
    f.frames(5);
    // Five frames at 0.1 each, the same speed as a held touch.
    EXPECT_NEAR(f.player_pos().x, 0.5f, 1e-4f);
    f.engine.input().release_key(Key::Right);
    f.frames(1);
    EXPECT_EQ(f.player->MoveDirection, 0);
    f.engine.input().press_key(Key::Space);
    // Held for one frame, far less than the 0.2 s repeat, so exactly one flip is expected.
    f.frames(1);
    f.engine.input().release_key(Key::Space);
    f.frames(1);
    ASSERT_EQ(log->changes.size(), 1u);
    EXPECT_TRUE(log->changes[0].second);
}

TEST(PlayerMoves, ACornerTriggerTurnsOntoTheNeighbourFaceAtOnceWhenPushedIntoIt) {
    MiniGameFixture f;
    auto* log = f.engine.create_object("Log")->add<SideLog>();
    SceneObject* corner = f.engine.create_object("Corner");
    corner->transform().set_position({kPlane, -kPlane, 0});
    auto* box = corner->add<BoxCollider>();
    box->is_trigger = true;
    // Centred on the edge where floor and right wall meet, the box reaches 0.35 along both faces.
    box->size = {0.7f, 0.7f, 4};
    auto* d = corner->add<vx_SideLimitDetector>();
    // The push direction picks the face: to the right it turns onto the wall, to the left back
    // onto the floor.
    d->LeftChange = LevelSides::Down;
    d->RightChange = LevelSides::Right;
    f.start_run();
    log->changes.clear();
    f.hold(900);
    f.seconds(1.5);  // slides into the corner, then round it
    ASSERT_FALSE(log->changes.empty());
    // The second value is false because a turn round a corner is not a flip; the block's scale
    // state differs as well, Change instead of Flip.
    EXPECT_EQ(log->changes[0], std::make_pair(LevelSides::Right, false));
    EXPECT_EQ(f.changer->Side(), LevelSides::Right);
    EXPECT_FLOAT_EQ(f.player_pos().x, kPlane);  // on the wall's plane at once
    // The finger is still held in the right third, and on the right wall that push means +y.
    EXPECT_GT(f.player_pos().y, -kPlane);       // and climbing it
    EXPECT_EQ(f.player->m_Scale.m_State, vx_PlayerScale::State::Change);
    f.lift();
}

TEST(PlayerMoves, ACornerWhoseTwoSidesAreTheSameNeverChangesTheSide) {
    MiniGameFixture f;
    auto* log = f.engine.create_object("Log")->add<SideLog>();
    auto* d = f.engine.create_object("Corner")->add<vx_SideLimitDetector>();
    d->LeftChange = d->RightChange = LevelSides::Down;
    f.start_run();
    log->changes.clear();
    for (float x : {10.0f, 990.0f}) {
        f.hold(x);
        // The frame lets the press set the move direction that HandleStay, called by hand since
        // this corner has no collider, is to meet.
        f.frames(1);
        d->HandleStay();
    }
    EXPECT_TRUE(log->changes.empty());
    f.lift();
}

TEST(PlayerMoves, ASideTriggerMovesThePlayerOnlyAndAtOnce) {
    MiniGameFixture f;
    SceneObject* gate = f.engine.create_object("Gate");
    // Ahead of the block's start at z = 0, so nothing touches the gate until it is moved there.
    gate->transform().set_position({0, -kPlane, 3});
    auto* box = gate->add<BoxCollider>();
    box->is_trigger = true;
    box->size = {8, 1, 0.5f};
    gate->add<vx_ChangeDetector>()->Side = LevelSides::Up;
    f.start_run();
    // Something else running through changes nothing.
    SceneObject* other = f.engine.create_object("Other");
    other->transform().set_position({0, -kPlane, 0});
    other->add<BoxCollider>();
    // Starts outside the gate and is then moved in, so it enters the trigger just as the player
    // does below.
    other->transform().set_position({0, -kPlane, 3});
    f.frames(3);
    EXPECT_EQ(f.changer->Side(), LevelSides::Down);
    f.player->transform().set_position({0, -kPlane, 3});
    f.frames(3);
    EXPECT_EQ(f.changer->Side(), LevelSides::Up);
    // The move is immediate: the block lies exactly on the ceiling's plane, unlike the gradual
    // travel of a flip.
    EXPECT_FLOAT_EQ(f.player_pos().y, kPlane);
}

TEST(PlayerMoves, AfterAGameOverThePlayerIsOffAndStillHearsTheNextStart) {
    MiniGameFixture f;
    f.start_run();
    f.gm->GameOver();
    EXPECT_FALSE(f.player->object().active_self());
    EXPECT_FALSE(f.player->CanControll);
    // The start has to reach a player whose object is inactive. Dropping its listener on disable,
    // as SideLog does, would leave it off for good.
    f.start_run();
    EXPECT_TRUE(f.player->object().active_self());
    EXPECT_TRUE(f.player->CanControll);
}

TEST(PlayerMoves, AnUnknownSideFallsBackToTheFirstRecordButIsAnnouncedAsAsked) {
    MiniGameFixture f;
    auto* log = f.engine.create_object("Log")->add<SideLog>();
    // A frame for the log and the changer to be set up before the records are altered.
    f.frames(1);
    f.changer->Sides.erase(f.changer->Sides.begin() + 2);  // no record for Up
    f.changer->Change(LevelSides::Up, false, false);
    // Left is the first remaining record. The event below still carries Up, so a listener and
    // GetSideInfo can disagree here.
    EXPECT_EQ(f.changer->GetSideInfo().Side, LevelSides::Left);
    ASSERT_EQ(log->changes.size(), 1u);
    EXPECT_EQ(log->changes[0].first, LevelSides::Up);
}

}  // namespace

namespace {

TEST(PlayerMoves, APressThatBeganOnAButtonNeverSlidesTheBlock) {
    MiniGameFixture f;
    SceneObject* canvas = f.engine.create_object("Canvas");
    canvas->add<Canvas>();
    canvas->add<RectTransform>()->stretch();
    SceneObject* b = f.engine.create_object("Pause", &canvas->transform());
    auto* rect = b->add<RectTransform>();
    // Anchors and pivot at {1, 1} pin the button to the canvas's top right corner.
    rect->anchor_min = rect->anchor_max = {1, 1};
    rect->pivot = {1, 1};
    rect->size_delta = {600, 600};
    b->add<Image>();
    b->add<Button>();
    f.start_run();
    // 1000 × 600 screen: the top right corner is on the button, inside the right third.
    const Vec2 on_button{950, 550};
    f.script = [&](Input& in) {
        in.set_mouse_position(on_button);
        in.set_mouse_button(0, true);
    };
    f.frames(10);
    EXPECT_FLOAT_EQ(f.player_pos().x, 0);
    // Let go for one frame, so the next press counts as a new one with its own starting point.
    f.script = [&](Input& in) { in.set_mouse_button(0, false); };
    f.frames(1);
    // Pressed beside the button, the same third slides it.
    f.script = [&](Input& in) {
        // Same x as before and a lower y, so what differs is whether the press began on the
        // button.
        in.set_mouse_position({950, 100});
        in.set_mouse_button(0, true);
    };
    f.frames(5);
    // Five frames of sliding would give about 0.5; the lower bound leaves room for a frame or so
    // of delay.
    EXPECT_GT(f.player_pos().x, 0.3f);
    f.script = [&](Input& in) { in.set_mouse_button(0, false); };
    f.frames(1);
}

}  // namespace

}  // namespace pitlane::minigame

// Obstacle groups and pick-ups: the pools, the choice rules, spawn timing, passing, scoring and
// crashing.
#include <gtest/gtest.h>

#include "minigame/minigame_fixture.h"
#include "minigame/vx_obstacle_dynamic.h"

namespace pitlane::minigame {
using pitlane::testing::kPlane;
using pitlane::testing::MiniGameFixture;
using pitlane::testing::MiniGameOptions;

namespace {

// Exercises the obstacle manager at f.om in two ways: by letting simulated time run after
// StartGame and reading its spawn counters and pools, and by calling its chooser directly on
// hand-made variants. In the timed tests the player object is switched off, so no crash ends the
// run. In the choice tests LastObstacle and CurrentSecuence are the state SelectNext works from,
// so both are set before the call. One test lets the player meet a pick-up and then a group, and
// the last moves a single part through vx_ObstacleDynamic without the manager.
int active_groups(MiniGameFixture& f) {
    return static_cast<int>(f.engine.find_objects_of_type<vx_ObstacleRoot>().size());
}

// Variants made by hand for the choice rules (they need no scene around them).
struct Variants {
    Engine& engine;
    std::vector<vx_Obstacle*> all;
    // Add IDs as 0, 1, 2 and so on when a test uses the chosen ID as an index into all.
    vx_Obstacle* add(int id) {
        auto* o = engine.create_object("V" + std::to_string(id))->add<vx_Obstacle>();
        o->ID = id;
        all.push_back(o);
        return o;
    }
};

TEST(ObstaclePools, TenGroupsAndTenPickUpsAreMadeOnceAndTheEleventhSpawnReusesTheFirst) {
    MiniGameFixture f({.obstacles = true});
    EXPECT_EQ(f.om->PoolArray.size(), 10u);
    EXPECT_EQ(f.om->PoolItemArray.size(), 10u);
    EXPECT_EQ(active_groups(f), 0);
    const size_t objects = f.engine.all_objects().size();
    f.player->object().set_active(false);  // nobody to crash: the run goes on
    f.gm->StartGame();
    // A start brings the player object back on, so it has to be switched off a second time.
    f.player->object().set_active(false);
    f.seconds(1.45);
    EXPECT_EQ(f.om->groups_spawned, 0);
    // With 1.45 s already gone, this brackets the first spawn between 1.45 and 1.55 s.
    f.seconds(0.1);
    EXPECT_EQ(f.om->groups_spawned, 1);
    EXPECT_EQ(f.om->CurrenPoolObject, 1);
    // The index moves on before it is used: after one spawn it is 1 and entry 1 is the group
    // shown.
    SceneObject* first = f.om->PoolArray[1].get();
    // At score 0 the wait is 2 s, so ten more spawns need 20 s and this leaves half a second to
    // spare. The eleventh spawn gives 11 % 10 = 1, which is the first group's entry again.
    f.seconds(2.05 * 10);
    EXPECT_GE(f.om->groups_spawned, 11);
    EXPECT_EQ(f.om->CurrenPoolObject, (f.om->groups_spawned) % 10);
    EXPECT_TRUE(first->active_self());
    // Stepping through the run made no object after the pools were filled.
    EXPECT_EQ(f.engine.all_objects().size(), objects);
}

TEST(ObstaclePools, SpawnIntervalsShortenWithTheScoreDownToAThird) {
    MiniGameFixture f({.obstacles = true});
    struct Case {
        int score;
        float wait;
    };
    // The wait follows 2 - score / 10: 5 gives 1.5 and 13 gives 0.7. At 14 that would be 0.6,
    // below a third of 2 s, so the floor of 2/3 takes over.
    for (const Case c :
         {Case{0, 2}, Case{5, 1.5f}, Case{13, 0.7f}, Case{14, 2.0f / 3}, Case{40, 2.0f / 3}}) {
        f.om->Score = c.score;
        EXPECT_NEAR(f.om->SpawnWait(), c.wait, 1e-5f) << c.score;
    }
}

TEST(ObstacleChoice, NeverTheVariantJustShownNorItsRejects) {
    MiniGameFixture f({.obstacles = true});
    Variants v{f.engine, {}};
    vx_Obstacle* a = v.add(0);
    v.add(1);
    v.add(2);
    v.add(3);
    a->ApplyRejects = true;
    a->Rejects = {1, 2};
    f.om->CurrentSecuence = 100;  // no follow-ups
    // Of the four IDs, 0 was just shown and 1 and 2 are its rejects, which leaves 3. The choice is
    // random, hence the repeats.
    for (int i = 0; i < 50; ++i) {
        f.om->SetLastObstacle(a);
        EXPECT_EQ(f.om->SelectNext(v.all), 3);
    }
    for (int i = 0; i < 200; ++i) {
        vx_Obstacle* last = f.om->LastObstacle.get();
        const int id = f.om->SelectNext(v.all);
        if (last) {
            EXPECT_NE(id, last->ID);
        }
        // The ID doubles as the index because the variants were added in order from 0.
        f.om->SetLastObstacle(v.all[static_cast<size_t>(id)]);
    }
}

TEST(ObstacleChoice, AFollowUpComesOneTimeInPossibilitiesAfterTheCountdownAndRestartsIt) {
    MiniGameFixture f({.obstacles = true});
    Variants v{f.engine, {}};
    vx_Obstacle* a = v.add(0);
    v.add(1);
    v.add(2);
    a->UseSecuence = true;
    a->Secuence = {2, 1};
    EXPECT_EQ(f.om->DefaultSpaceBetwwenSecuences, -4);
    f.om->CurrentSecuence = 0;
    // Before four points: never.
    for (int i = 0; i < 30; ++i) {
        // One step short of the -4 at which a follow-up falls due.
        f.om->CurrentSecuence = -3;
        f.om->SetLastObstacle(a);
        EXPECT_NE(f.om->SelectNext(v.all), 0);
    }
    int follow_ups = 0;
    const int tries = 400;
    for (int i = 0; i < tries; ++i) {
        // Set again for each try, because a follow-up that starts puts the counter back to 0.
        f.om->CurrentSecuence = -4;  // four points since the last one
        f.om->SetLastObstacle(a);
        const int id = f.om->SelectNext(v.all);
        // The counter, not the ID, tells a follow-up apart: an ordinary choice can return 2 as
        // well, but it does not set the counter to 0.
        if (f.om->CurrentSecuence == 0) {
            ++follow_ups;
            EXPECT_EQ(id, 2);  // the first entry of the list
            EXPECT_EQ(f.om->SecuenceArray, (std::vector<int>{2, 1}));
        }
    }
    // Expects 200 of 400 give or take 50. At even odds the standard deviation is 10, so chance
    // alone practically never fails this.
    EXPECT_NEAR(follow_ups, tries / 2, tries / 8);
}

TEST(ObstacleChoice, AGroupWhoseRejectsLeaveNothingShowsAVariantAnyway) {
    MiniGameFixture f({.obstacles = true});
    Variants v{f.engine, {}};
    vx_Obstacle* a = v.add(0);
    v.add(1);
    a->ApplyRejects = true;
    a->Rejects = {1};
    f.om->CurrentSecuence = 100;
    f.om->SetLastObstacle(a);
    ScopedLogCapture capture;
    // Variant 0 was just shown and 1 is rejected, so no candidate is left and the one just shown
    // comes back.
    EXPECT_EQ(f.om->SelectNext(v.all), 0);
}

TEST(ObstacleRun, TouchingAPickUpScoresAndTouchingAPartEndsTheRun) {
    MiniGameFixture f({.obstacles = true});
    f.start_run();
    // A pooled pick-up put in front of the block.
    SceneObject* item = f.om->GetItem();
    // Positioned before it is switched on, so it becomes active already touching the block.
    item->transform().set_position(f.player_pos());
    item->set_active(true);
    f.frames(3);
    EXPECT_EQ(f.gm->point(), 1);
    EXPECT_FALSE(item->active_self());
    // The groups come down the tunnel; every variant has a part across the block's way or
    // beside it, and the block stands still in the middle of the floor.
    for (int i = 0; i < 60 * 30 && !f.gm->isGameOver; ++i) f.frames(1);
    // The loop stops after 1800 frames, 30 s at 60 a second, so a run without a crash fails here
    // instead of hanging.
    EXPECT_TRUE(f.gm->isGameOver);
    EXPECT_FALSE(f.player->object().active_self());
}

TEST(ObstacleRun, InTheFreeModeNoPickUpsArePlacedAndEveryPassedGroupPaysFive) {
    MiniGameFixture f({.mode = 2, .obstacles = true});
    f.gm->StartGame();
    f.player->object().set_active(false);
    f.gm->RateTimeScore = 1000;  // quiet ticks
    // A tick may already be pending under the old rate. Cancelling it leaves a passed group as the
    // source of the +5.
    f.gm->cancel_invoke("ProgresiveScore");
    const int before = f.gm->progresiveScore;
    f.seconds(1.6);
    ASSERT_EQ(f.om->groups_spawned, 1);
    // The group that appeared at about 1.5 s needs 6 s to arrive and is past at 7.5 s. The next
    // one, 2 s behind, would arrive at about 9.5 s, after the 9.1 s reached here, so one payment
    // is counted.
    f.seconds(7.5);  // 60 m to the camera at 10 m/s
    EXPECT_EQ(f.gm->progresiveScore, before + 5);
    for (auto& item : f.om->PoolItemArray) EXPECT_FALSE(item->active_self());
}

TEST(ObstacleRun, APickUpIsPlacedOnAWallOrTheCeilingWhereNothingElseIs) {
    MiniGameFixture f({.obstacles = true});
    f.gm->StartGame();
    f.player->object().set_active(false);
    f.seconds(1.6);
    int placed = 0;
    for (auto& ref : f.om->PoolItemArray) {
        SceneObject* item = ref.get();
        if (!item->active_self()) continue;
        ++placed;
        const Vec3 p = item->transform().position();
        const bool on_wall = std::abs(std::abs(p.x) - kPlane) < 1e-4f;
        const bool on_ceiling = std::abs(p.y - kPlane) < 1e-4f;
        // The floor, at y = -kPlane, satisfies neither test unless the pick-up is against a wall.
        EXPECT_TRUE(on_wall || on_ceiling);
        EXPECT_GE(p.y, -kPlane);
        EXPECT_NE(item->transform().parent(), nullptr);
    }
    // One group has appeared by 1.6 s, so at most one pick-up is out; none at all is accepted too.
    EXPECT_LE(placed, 1);
}

TEST(ObstacleMotion, APartRunsToItsFarPoseWaitsAndComesBack) {
    MiniGameFixture f;
    SceneObject* v = f.engine.create_object("Moving");
    SceneObject* part = f.engine.create_object("Part", &v->transform());
    vx_DynamicInfo info;
    info.PartXform = &part->transform();
    info.Position.Enable = true;
    info.Position.To = {2, 0, 0};
    info.Position.Lerp = 6;
    info.Position.Delay = 1;
    info.Scale.Enable = true;
    info.Scale.To = {2, 2, 2};
    info.Scale.Delay = 1;
    v->add_configured<vx_ObstacleDynamic>(
        [&](vx_ObstacleDynamic& d) { d.Objects.push_back(info); });
    f.seconds(0.6);
    auto* dyn = v->get<vx_ObstacleDynamic>();
    EXPECT_GT(part->transform().local_position().x, 1.8f);
    // Having come close to the target, the part has already switched direction, though its delay
    // still holds it there.
    EXPECT_FALSE(dyn->Objects[0].Position.isForward);  // turned round
    const float held = part->transform().local_position().x;
    f.seconds(0.5);
    EXPECT_FLOAT_EQ(part->transform().local_position().x, held);  // waiting out the delay
    // The part turned before 0.6 s, so its 1 s delay is over by 1.6 s. At 2.1 s it has had at
    // least half a second to travel back.
    f.seconds(1);
    EXPECT_LT(part->transform().local_position().x, 0.25f);
    EXPECT_GT(part->transform().local_scale().x, 1.0f);
}

}  // namespace

}  // namespace pitlane::minigame

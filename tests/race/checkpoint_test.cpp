// Checkpoint chains and race positions: the ranking texts with their ties, and which cars move
// which chain.
#include <gtest/gtest.h>

#include <random>

#include "platform/engine/core/log.h"
#include "platform/engine/ui/text.h"

#include "race/checkpoint_system.h"
#include "race/position_manager.h"
#include "race/race_fixture.h"
#include "race/race_line.h"
#include "race/race_progress.h"

namespace pitlane::race {
using pitlane::testing::RaceFixture;

namespace {

struct Cars {
    SceneObject* player;
    SceneObject* ai1;
    SceneObject* ai2;
};

Cars place_cars(Engine& e, float player_z, float ai1_z, float ai2_z) {
    auto car = [&](const char* name, const char* tag, float z) {
        SceneObject* o = e.create_object(name);
        o->set_tag(tag);
        o->transform().set_position({0, 0, z});
        return o;
    };
    return {car("Player", "Player", player_z), car("AI1", "aiCar", ai1_z),
            car("AI2", "aiCar", ai2_z)};
}

struct RankCase {
    float player, ai1, ai2;
    const char* player_label;  // CheckpointSystem: 1/3 .. 3/3
    const char* final_place;   // the HUD's place label
    const char* position;      // PositionManager: 3/1st ..
    const char* ai1_place;
    const char* ai2_place;
    const char* car01_label;  // CheckpointSystem's labels over the computer cars ("" = none)
    const char* car02_label;
};

TEST(Positions, RankingTextsAndTies) {
    for (const RankCase& c : {
             RankCase{10, 20, 5, "2/3", "2nd", "3/2nd", "3rd", "1st", "3rd", "1st"},
             // A tie: the player takes both of the tied places, the later one last, and the
             // computer car it ties with gets no label at all.
             RankCase{5, 5, 9, "2/3", "2nd", "3/1st", "1st", "3rd", "", "3rd"},
             RankCase{30, 20, 10, "3/3", "3rd", "3/3rd", "2nd", "1st", "2nd", "1st"},
             // The two computer cars tied: the first takes both places, the second none.
             RankCase{10, 5, 5, "3/3", "3rd", "3/3rd", "1st", "1st", "2nd", ""},
             // All three level: the player takes every place.
             RankCase{7, 7, 7, "3/3", "3rd", "3/1st", "1st", "1st", "", ""},
         }) {
        SCOPED_TRACE(c.position);
        RaceFixture f;
        const Cars cars = place_cars(f.engine, c.player, c.ai1, c.ai2);
        SceneObject* cp = f.engine.create_object("Checkpoint");
        auto* cs = cp->add<CheckpointSystem>();
        cs->PlayerCar = &cars.player->transform();
        cs->aiCar01 = &cars.ai1->transform();
        cs->aiCar02 = &cars.ai2->transform();
        cs->CarplayerText = f.engine.create_object("CarplayerText")->add<Text>();
        cs->Car01Text = f.engine.create_object("Car01Text")->add<WorldText>();
        cs->Car02Text = f.engine.create_object("Car02Text")->add<WorldText>();
        auto* pm = cp->add<PositionManager>();
        pm->Player = &cars.player->transform();
        pm->AI = {Ref<SceneObject>(cars.ai1), Ref<SceneObject>(cars.ai2)};
        pm->Player_posText = f.position;
        pm->ai_1_posText = f.engine.create_object("ai1")->add<Text>();
        pm->ai_2_posText = f.engine.create_object("ai2")->add<Text>();
        f.engine.prefs().set_int("LevelNum", 5);  // five unlocked, the third raced again
        f.engine.prefs().set_int("Level_ID", 2);
        f.engine.run_frames(3);
        EXPECT_EQ(cs->CarplayerText->text, c.player_label);
        EXPECT_EQ(f.hud->FinalPosition_Finish->text, c.final_place);
        EXPECT_EQ(f.hud->LevelNameGamePlay->text, "Level : 3");
        EXPECT_EQ(f.position->text, c.position);
        EXPECT_EQ(pm->ai_1_posText->text, c.ai1_place);
        EXPECT_EQ(pm->ai_2_posText->text, c.ai2_place);
        EXPECT_EQ(cs->Car01Text->text, c.car01_label);
        EXPECT_EQ(cs->Car02Text->text, c.car02_label);
    }
}

TEST(Positions, AComputerCarThatGetsNoLabelKeepsItsLastOne) {
    RaceFixture f;
    const Cars cars = place_cars(f.engine, 10, 20, 5);
    auto* cs = f.engine.create_object("Checkpoint")->add<CheckpointSystem>();
    cs->PlayerCar = &cars.player->transform();
    cs->aiCar01 = &cars.ai1->transform();
    cs->aiCar02 = &cars.ai2->transform();
    cs->CarplayerText = f.engine.create_object("CarplayerText")->add<Text>();
    cs->Car01Text = f.engine.create_object("Car01Text")->add<WorldText>();
    cs->Car02Text = f.engine.create_object("Car02Text")->add<WorldText>();
    f.engine.run_frames(2);
    EXPECT_EQ(cs->Car01Text->text, "3rd");
    EXPECT_EQ(cs->Car02Text->text, "1st");
    // Car 1 draws level with car 2 at the front: car 1 is labelled twice, car 2 not at all.
    cars.ai1->transform().set_position({0, 0, 5});
    f.engine.frame();
    EXPECT_EQ(cs->Car01Text->text, "2nd");
    EXPECT_EQ(cs->Car02Text->text, "1st");
    EXPECT_EQ(cs->CarplayerText->text, "3/3");
}

TEST(Positions, ComputerCarsMoveOnlyThePositionChain) {
    RaceFixture f;
    const Cars cars = place_cars(f.engine, 0, 0, 0);
    SceneObject* cs0 = f.engine.create_object("CS0");
    SceneObject* cs1 = f.engine.create_object("CS1");
    SceneObject* pm0 = f.engine.create_object("PM0");
    SceneObject* pm1 = f.engine.create_object("PM1");
    pm1->set_active(false);
    auto* cs = cs0->add<CheckpointSystem>();
    cs->NextCheckPoint = cs1;
    cs->PlayerCar = &cars.player->transform();
    cs->aiCar01 = &cars.ai1->transform();
    cs->aiCar02 = &cars.ai2->transform();
    cs->CarplayerText = f.engine.create_object("t")->add<Text>();
    cs->Car01Text = f.engine.create_object("t1")->add<WorldText>();
    cs->Car02Text = f.engine.create_object("t2")->add<WorldText>();
    cs1->add<CheckpointSystem>();
    auto* pm = pm0->add<PositionManager>();
    pm->NextCheckPoint = pm1;
    f.engine.frame();
    EXPECT_FALSE(cs1->active_self());  // a chain shows only its first checkpoint

    Collider* ai_body = cars.ai1->add<BoxCollider>();
    f.engine.call_trigger(cs, 0, *ai_body);
    f.engine.call_trigger(pm, 0, *ai_body);
    EXPECT_TRUE(cs0->active_self());
    EXPECT_FALSE(cs1->active_self());
    EXPECT_FALSE(pm0->active_self());
    EXPECT_TRUE(pm1->active_self());

    Collider* player_body = cars.player->add<BoxCollider>();
    f.engine.call_trigger(cs, 0, *player_body);
    EXPECT_FALSE(cs0->active_self());
    EXPECT_TRUE(cs1->active_self());
}

TEST(Finish, JudgedFromThePlayerPositionText) {
    struct Case {
        const char* text;
        bool first, second, lose;
    };
    for (const Case& c : {Case{"3/1st", true, false, false}, Case{"3/2nd", false, true, false},
                          Case{"3/3rd", false, false, true}, Case{"", false, false, false}}) {
        SCOPED_TRACE(c.text);
        RaceFixture f;
        f.run_countdown();
        f.finish_with(c.text);
        EXPECT_EQ(f.finish->firstWin, c.first);
        EXPECT_EQ(f.finish->twoWin, c.second);
        EXPECT_EQ(f.finish->losegame, c.lose);
        EXPECT_EQ(f.lm->isFinished, c.first || c.second || c.lose);
        EXPECT_EQ(f.finish->object().active_self(), !(c.first || c.second || c.lose));
        EXPECT_TRUE(Log::get().contains("finish0"));
    }
}

TEST(Finish, AnEntryThatFinishesNothingIsJudgedAgainNextTime) {
    RaceFixture f;
    f.run_countdown();
    f.finish_with("");     // before the first position step
    f.finish_with("2/3");  // not a position text
    f.finish_with("3/4th");
    EXPECT_FALSE(f.lm->isFinished);
    EXPECT_TRUE(f.finish->object().active_self());
    f.finish_with("3/2nd");
    EXPECT_TRUE(f.finish->twoWin);
    EXPECT_FALSE(f.finish->firstWin || f.finish->losegame);
    EXPECT_TRUE(f.lm->isFinished);
    EXPECT_FALSE(f.finish->object().active_self());
    EXPECT_EQ(Log::get().count("finish0"), 4);
    EXPECT_EQ(Log::get().count("finish2"), 1);
    // Once finished, a later entry is not judged at all.
    f.finish_with("3/1st");
    EXPECT_EQ(Log::get().count("finish0"), 4);
    EXPECT_FALSE(f.finish->firstWin);
}

TEST(Finish, IgnoresComputerCarsAndASecondCrossing) {
    RaceFixture f;
    f.run_countdown();
    f.position->set_text("3/2nd");
    SceneObject* ai = f.engine.create_object("AI");
    ai->set_tag("aiCar");
    f.engine.call_trigger(f.finish, 0, *ai->add<BoxCollider>());
    EXPECT_FALSE(f.lm->isFinished);
    EXPECT_FALSE(Log::get().contains("finish0"));
}

// Close finishes with the gate round a bend from the cars: a 300 m straight, then a quarter
// circle of 40 m to the right and the gate 230 m beyond it. The cars come up the straight a few
// metres apart, on either side of the road; the place the player's text gives must be its place
// along the road. Ranked by straight-line distance to the gate, a car on the inside of the road
// a few metres behind stood nearer it and was placed ahead.
TEST(Positions, PhotoFinishesAreJudgedByProgressAlongTheRace) {
    ScopedLogCapture capture;
    Engine e;
    SceneObject* level = e.create_object("Level");
    auto* line = level->add<RaceLine>();
    line->closed = false;
    for (float z = 0; z < 300; z += 4) line->centre.push_back({0, 0, z});
    for (int k = 0; k <= 16; ++k) {
        const float a = glm::radians(90.0f * static_cast<float>(k) / 16);
        line->centre.push_back({40 - 40 * std::cos(a), 0, 300 + 40 * std::sin(a)});
    }
    for (float x = 44; x < 400; x += 4) line->centre.push_back({x, 0, 340});
    const Cars cars = place_cars(e, 0, 0, 0);
    auto* progress = level->add<RaceProgress>();
    progress->line = line;
    progress->cars = {&cars.player->transform(), &cars.ai1->transform(), &cars.ai2->transform()};
    SceneObject* gate = e.create_object("Gate");
    gate->transform().set_position({270, 0, 340});
    auto* pm = gate->add<PositionManager>();
    pm->Player = &cars.player->transform();
    pm->AI = {Ref<SceneObject>(cars.ai1), Ref<SceneObject>(cars.ai2)};
    pm->Player_posText = e.create_object("PlayerPosition")->add<Text>();
    pm->ai_1_posText = e.create_object("ai1")->add<Text>();
    pm->ai_2_posText = e.create_object("ai2")->add<Text>();
    pm->progress = progress;

    std::mt19937 rng(28);
    std::uniform_real_distribution<float> where(150, 290), gap(-4, 4), side(-6, 6);
    const char* texts[] = {"3/1st", "3/2nd", "3/3rd"};
    int wrong = 0;
    for (int finish = 0; finish < 200; ++finish) {
        const float player = where(rng);
        float ai1 = player + gap(rng), ai2 = player + gap(rng);
        // Clear gaps: a dead heat is judged either way.
        if (std::abs(ai1 - player) < 0.3f) ai1 = player + 0.3f;
        if (std::abs(ai2 - player) < 0.3f) ai2 = player - 0.3f;
        cars.player->transform().set_position({side(rng), 0, player});
        cars.ai1->transform().set_position({side(rng), 0, ai1});
        cars.ai2->transform().set_position({side(rng), 0, ai2});
        // A few steps: the tracking follows a car along the line a few samples a step, and these
        // cars were set down rather than driven there.
        e.run_frames(10);
        const int place = 1 + (ai1 > player) + (ai2 > player);
        if (pm->Player_posText->text != texts[place - 1]) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "of 200 finishes";
}

}  // namespace

}  // namespace pitlane::race

// The level selection screen and the result menus' exits.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "race/level_save_system.h"
#include "race/level_select_scane.h"

namespace pitlane::race {

namespace {

struct Garage {
    explicit Garage(int level_num = -1) {
        if (level_num >= 0) engine.prefs().set_int("LevelNum", level_num);
        engine.register_scene("0bMainMenu", [this](Engine& e) {
            e.begin_creation_batch();
            select = e.create_object("LevelSelect")->add<LevelSelectScane>();
            for (int i = 0; i < 12; ++i) {
                select->lock_Icons.emplace_back(e.create_object("Lock" + std::to_string(i)));
            }
            e.end_creation_batch();
        });
        engine.register_scene("Race", [this](Engine& e) {
            exits = e.create_object("LevelSaveSystem")->add<LevelSaveSystem>();
            for (int i = 0; i < 12; ++i) {
                SceneObject* layout = e.create_object("Level_" + std::to_string(i));
                layout->set_active(false);
                exits->_Levels.emplace_back(layout);
            }
        });
        engine.load_scene_now(0);
        engine.frame();
    }
    int locks_shown() {
        int n = 0;
        for (auto& l : select->lock_Icons) n += l->active_self();
        return n;
    }
    void run_until_scene(const char* name) {
        for (int i = 0; i < 30 && engine.active_scene_name() != name; ++i) engine.frame();
    }
    pitlane::ScopedLogCapture log_capture_;  // outlives the engine, whose teardown may log
    Engine engine;
    LevelSelectScane* select = nullptr;
    LevelSaveSystem* exits = nullptr;
};

TEST(LevelSelect, FirstVisitUnlocksTheFirstLevelOnly) {
    Garage g;
    EXPECT_EQ(g.engine.prefs().get_int("maksLevel"), 12);
    EXPECT_EQ(g.engine.prefs().get_int("LevelNum"), 1);
    EXPECT_EQ(g.locks_shown(), 11);
    g.select->LoadLevel(1);  // locked
    EXPECT_FALSE(g.select->async);
    g.select->LoadLevel(0);
    ASSERT_TRUE(g.select->async);
    for (const char* line : {"0", "1", "2", "3"}) EXPECT_TRUE(Log::get().contains(line));
    g.run_until_scene("Race");
    EXPECT_EQ(g.engine.active_scene_name(), "Race");
    g.engine.frame();
    EXPECT_NE(g.engine.find("Level_0"), nullptr);
}

TEST(LevelSelect, EveryLevelOpenWhenAllAreUnlocked) {
    Garage g(12);
    EXPECT_EQ(g.locks_shown(), 0);
    g.select->LoadLevel(11);
    EXPECT_EQ(g.engine.prefs().get_int("Level_ID"), 11);
    g.run_until_scene("Race");
    g.engine.frame();
    EXPECT_NE(g.engine.find("Level_11"), nullptr);
}

TEST(LevelExits, ContinueGoesOnOrHomeAfterTheLastLevel) {
    struct Case {
        int level;
        const char* scene;
        int level_after;
    };
    for (const Case& c : {Case{11, "0bMainMenu", 11}, Case{4, "Race", 5}}) {
        SCOPED_TRACE(c.level);
        Garage g(12);
        g.select->LoadLevel(c.level);
        g.run_until_scene("Race");
        g.engine.frame();
        g.exits->Continue();
        g.engine.frame();
        EXPECT_EQ(g.engine.active_scene_name(), c.scene);
        EXPECT_EQ(g.engine.prefs().get_int("Level_ID"), c.level_after);
        if (std::string(c.scene) == "Race") {
            g.engine.frame();
            EXPECT_NE(g.engine.find("Level_" + std::to_string(c.level_after)), nullptr);
        }
    }
}

TEST(LevelExits, RetryExitAndExitWinLeadToTheGarage) {
    for (int button = 0; button < 3; ++button) {
        Garage g(12);
        g.select->LoadLevel(3);
        g.run_until_scene("Race");
        if (button == 0) g.exits->Retry();
        if (button == 1) g.exits->Exit();
        if (button == 2) g.exits->ExitWin();
        g.run_until_scene("0bMainMenu");
        EXPECT_EQ(g.engine.active_scene_name(), "0bMainMenu");
        EXPECT_EQ(g.engine.prefs().get_int("Level_ID"), button == 2 ? 4 : 3);
    }
}

// Hand-edited counters at the largest int stay there instead of overflowing.
TEST(LevelExits, ALevelIdAtTheLargestIntStaysThere) {
    for (int button = 0; button < 2; ++button) {
        Garage g(12);
        g.select->LoadLevel(3);
        g.run_until_scene("Race");
        g.engine.prefs().set_int("Level_ID", 2147483647);
        if (button == 0) g.exits->ExitWin();
        if (button == 1) g.exits->Continue();
        g.run_until_scene("0bMainMenu");
        EXPECT_EQ(g.engine.prefs().get_int("Level_ID"), 2147483647);
    }
}

// A stored level the race scene has no layout for (a hand-edited save, one from a longer build
// list) is named in one error line; a level it has stays silent.
TEST(LevelExits, AStoredLevelOutsideTheSceneIsNamedInOneLine) {
    struct Case {
        int level_id;
        int errors;
    };
    for (const Case& c : {Case{0, 0}, Case{11, 0}, Case{12, 1}, Case{99, 1}, Case{-1, 1}}) {
        SCOPED_TRACE(c.level_id);
        Garage g(12);
        g.engine.prefs().set_int("Level_ID", c.level_id);
        Log::get().clear_capture();
        g.engine.load_scene_now(g.engine.build_index("Race"));
        g.engine.run_frames(2);
        int errors = 0;
        for (const auto& line : Log::get().captured()) {
            if (line.level != LogLevel::Error) continue;
            ++errors;
            EXPECT_EQ(line.text, "Level_ID " + std::to_string(c.level_id) +
                                     " is not one of this scene's 12 levels; no level is shown");
        }
        EXPECT_EQ(errors, c.errors);
    }
}

}  // namespace

}  // namespace pitlane::race

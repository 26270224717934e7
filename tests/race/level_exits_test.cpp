// The level selection screen and the result menus' exits.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "race/level_save_system.h"
#include "race/level_select_scane.h"

namespace pitlane::race {

namespace {

// Builds an engine with two scenes, the menu at build index 0 and the race at 1, and checks how a
// chosen level travels between them. LoadLevel leaves the zero-based choice in the Level_ID key
// and starts an asynchronous load; the race scene then shows the layout with that index, and the
// exit buttons change the key or the scene. Scene changes take effect while frames run, so the
// tests step frames before they look. The scene builders refill the fixture's pointers, so select
// belongs to the latest menu and exits to the latest race.
struct Garage {
    // A negative level_num leaves LevelNum unset, which is the state of a first visit. The key has
    // to be written before the menu is loaded and run below.
    explicit Garage(int level_num = -1) {
        if (level_num >= 0) engine.prefs().set_int("LevelNum", level_num);
        engine.register_scene("0bMainMenu", [this](Engine& e) {
            // The component is added before its lock icons exist, so the batch stays open until
            // all twelve are in the list.
            e.begin_creation_batch();
            select = e.create_object("LevelSelect")->add<LevelSelectScane>();
            for (int i = 0; i < 12; ++i) {
                select->lock_Icons.emplace_back(e.create_object("Lock" + std::to_string(i)));
            }
            e.end_creation_batch();
        });
        engine.register_scene("Race", [this](Engine& e) {
            // A retry goes from Race to Race, where the scene name can't show a reload; this count
            // can.
            ++race_builds;
            exits = e.create_object("LevelSaveSystem")->add<LevelSaveSystem>();
            for (int i = 0; i < 12; ++i) {
                SceneObject* layout = e.create_object("Level_" + std::to_string(i));
                // Layouts start hidden and find skips inactive objects, so finding "Level_3" later
                // means that level was switched on.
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
        // The cap of 30 frames turns a load that never ends into a failed expectation instead of a
        // hang. It returns at once if the name already matches.
        for (int i = 0; i < 30 && engine.active_scene_name() != name; ++i) engine.frame();
    }
    // Members are destroyed in reverse order, so this has to stay declared above engine.
    pitlane::ScopedLogCapture log_capture_;  // outlives the engine, whose teardown may log
    Engine engine;
    LevelSelectScane* select = nullptr;
    LevelSaveSystem* exits = nullptr;
    int race_builds = 0;
};

TEST(LevelSelect, FirstVisitUnlocksTheFirstLevelOnly) {
    Garage g;
    // With nothing saved, the menu itself fills in both keys; one of twelve levels is open, so 12
    // - 1 = 11 locks show.
    EXPECT_EQ(g.engine.prefs().get_int("maksLevel"), 12);
    EXPECT_EQ(g.engine.prefs().get_int("LevelNum"), 1);
    EXPECT_EQ(g.locks_shown(), 11);
    g.select->LoadLevel(1);  // locked
    // A refused choice leaves async empty, which tells it from a started load.
    EXPECT_FALSE(g.select->async);
    g.select->LoadLevel(0);
    ASSERT_TRUE(g.select->async);
    for (const char* line : {"0", "1", "2", "3"}) EXPECT_TRUE(Log::get().contains(line));
    g.run_until_scene("Race");
    EXPECT_EQ(g.engine.active_scene_name(), "Race");
    g.engine.frame();
    EXPECT_NE(g.engine.find("Level_0"), nullptr);
}

// A count stored as a string (a hand edit) locked every level, level 1 included: it reads as
// missing, and the one line names the key.
TEST(LevelSelect, AWronglyTypedCountKeepsTheFirstLevelOpenAndSaysWhichKey) {
    pitlane::ScopedLogCapture log;
    // Garage can only store LevelNum as an int, so this test builds its own menu.
    Engine engine;
    engine.prefs().set_string("LevelNum", "4");
    engine.register_scene("0bMainMenu", [](Engine& e) {
        e.begin_creation_batch();
        auto* select = e.create_object("LevelSelect")->add<LevelSelectScane>();
        for (int i = 0; i < 12; ++i) select->lock_Icons.emplace_back(e.create_object("Lock"));
        e.end_creation_batch();
    });
    engine.load_scene_now(0);
    engine.frame();
    EXPECT_EQ(engine.prefs().get_int("LevelNum"), 1);
    int shown = 0;
    for (SceneObject* lock : engine.all_objects())
        shown += lock->name() == "Lock" && lock->active_self();
    EXPECT_EQ(shown, 11);
    EXPECT_EQ(Log::get().count("Saved key LevelNum holds string, not int; reading its default"), 1);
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
    // Index 11 is the last of twelve, so the id stays 11 and the menu loads; index 4 moves on to
    // 5.
    for (const Case& c : {Case{11, "0bMainMenu", 11}, Case{4, "Race", 5}}) {
        SCOPED_TRACE(c.level);
        Garage g(12);
        g.select->LoadLevel(c.level);
        g.run_until_scene("Race");
        g.engine.frame();
        g.exits->Continue();
        g.engine.frame();
        // For level 4 the name is Race before and after, so the stored 5 and the visible Level_5
        // carry the proof.
        EXPECT_EQ(g.engine.active_scene_name(), c.scene);
        EXPECT_EQ(g.engine.prefs().get_int("Level_ID"), c.level_after);
        if (std::string(c.scene) == "Race") {
            g.engine.frame();
            EXPECT_NE(g.engine.find("Level_" + std::to_string(c.level_after)), nullptr);
        }
    }
}

// RETRY on the lose menu starts the same level again (it used to lead to the garage); the two
// garage buttons lead home, the winner's with the next level chosen.
TEST(LevelExits, RetryStartsTheLevelAgainAndBothExitsLeadToTheGarage) {
    struct Case {
        int button;
        const char* scene;
        int level_after;
    };
    for (const Case& c : {Case{0, "Race", 3}, Case{1, "0bMainMenu", 3}, Case{2, "0bMainMenu", 4}}) {
        SCOPED_TRACE(c.button);
        Garage g(12);
        g.select->LoadLevel(3);
        g.run_until_scene("Race");
        g.engine.frame();
        const int builds = g.race_builds;
        if (c.button == 0) g.exits->Retry();
        if (c.button == 1) g.exits->Exit();
        if (c.button == 2) g.exits->ExitWin();
        // Retry keeps the scene name, so run_until_scene alone would return before the reload.
        // This loop waits for a new build or a different scene, whichever comes first.
        for (int i = 0; i < 30 && g.race_builds == builds && g.engine.active_scene_name() == "Race";
             ++i) {
            g.engine.frame();
        }
        g.run_until_scene(c.scene);
        EXPECT_EQ(g.engine.active_scene_name(), c.scene);
        EXPECT_EQ(g.engine.prefs().get_int("Level_ID"), c.level_after);
        if (c.button == 0) {
            EXPECT_EQ(g.race_builds, builds + 1) << "the race scene was not loaded again";
            g.engine.frame();
            EXPECT_NE(g.engine.find("Level_3"), nullptr);
        }
    }
}

// Hand-edited counters at the largest int stay there instead of overflowing.
TEST(LevelExits, ALevelIdAtTheLargestIntStaysThere) {
    for (int button = 0; button < 2; ++button) {
        Garage g(12);
        g.select->LoadLevel(3);
        g.run_until_scene("Race");
        // Written after the race has loaded, so LoadLevel's 3 can't replace it. One more than this
        // value doesn't fit in an int.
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
    // Valid ids run from 0 to 11, so 12 is the first past the end and -1 the first below.
    for (const Case& c : {Case{0, 0}, Case{11, 0}, Case{12, 1}, Case{99, 1}, Case{-1, 1}}) {
        SCOPED_TRACE(c.level_id);
        Garage g(12);
        g.engine.prefs().set_int("Level_ID", c.level_id);
        Log::get().clear_capture();
        // Loading the scene directly bypasses LoadLevel, so the id written above reaches the race
        // unchanged.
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

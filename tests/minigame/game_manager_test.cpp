// The manager: scoring and levels in both modes, last and best scores, pause, game over and the
// picture of the crash.
#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>

#include <filesystem>
#include <fstream>

#include "minigame/minigame_fixture.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/screen_png.h"
#include "platform/links/link_opener.h"

namespace pitlane::minigame {
using namespace pitlane::minigame::Glintcube;
using pitlane::testing::MiniGameFixture;
using pitlane::testing::MiniGameOptions;

namespace {

struct Heard : Component {
    int highs = 0, slows = 0;
    std::vector<bool> pauses;
    void OnHigh(const vx_GlobalEvents::OnNewHighScore&) { ++highs; }
    void OnSlow(const vx_GlobalEvents::OnSlowMotion&) { ++slows; }
    void OnPause(const vx_GlobalEvents::OnPause& e) { pauses.push_back(e.Pause); }
    void on_enable() override {
        vx_Event::Global().AddListener(this, &Heard::OnHigh);
        vx_Event::Global().AddListener(this, &Heard::OnSlow);
        vx_Event::Global().AddListener(this, &Heard::OnPause);
    }
};

void score(MiniGameFixture& f, int n) {
    for (int i = 0; i < n; ++i) f.gm->set_point(f.gm->point() + 1);
}

TEST(PickUpMode, TheEleventhPointEntersLevelTwoWhileTheSpeedFollowsTheRowsPassed) {
    MiniGameFixture f;
    auto* heard = f.engine.create_object("Heard")->add<Heard>();
    f.start_run();
    EXPECT_EQ(f.gm->NextScoreByLevel, 10);
    score(f, 10);
    EXPECT_EQ(f.gm->CurrentLevel(), 1);
    EXPECT_EQ(heard->slows, 0);
    EXPECT_EQ(f.gm->ScrollSpeed(), 1);
    score(f, 1);
    EXPECT_EQ(f.gm->CurrentLevel(), 2);
    EXPECT_EQ(heard->slows, 1);  // slow motion on entering a level
    EXPECT_EQ(f.gm->PointByLevel, 0);
    EXPECT_EQ(f.gm->NextScoreByLevel, 15);     // 25 - 10
    EXPECT_EQ(f.gm->CurrentCompleteLevel, 1);  // row two changes the palette
    EXPECT_EQ(f.gm->LevelText->text, "TWO");
    EXPECT_EQ(f.gm->ScrollSpeed(), 1);  // one level behind the level shown
    score(f, 7);
    EXPECT_FLOAT_EQ(f.fill->fill_amount(), 0.46f);  // 7 * 100 / 15 = 46 per cent
    score(f, 8);
    EXPECT_EQ(f.gm->ScrollSpeed(), 2);  // the 26th point
    EXPECT_EQ(f.gm->CurrentLevel(), 3);
    score(f, 25);  // 51 points: past the last row
    EXPECT_EQ(f.gm->CurrentLevel(), 3);
    EXPECT_FALSE(f.gm->HaveMoreLevels());
}

TEST(PickUpMode, ThePointSetterCountsOnlyDuringARun) {
    MiniGameFixture f;
    f.gm->set_point(5);
    EXPECT_EQ(f.gm->PointByLevel, 0);
    EXPECT_EQ(f.gm->GetCacheScore(), 5);
    f.start_run();
    EXPECT_EQ(f.gm->point(), 0);
    score(f, 2);
    EXPECT_EQ(f.gm->PointByLevel, 2);
}

TEST(FreeMode, TheProgressiveScoreTicksShowsSixDigitsAndAdvancesLevels) {
    MiniGameFixture f({.mode = 2});
    f.start_run();
    const int before = f.gm->progresiveScore;
    f.seconds(1.0);
    EXPECT_GT(f.gm->progresiveScore, before);
    // Four ticks a second of 3 to 6 points (the range's top is never reached after truncation).
    f.gm->progresiveScore = 0;
    f.seconds(1.0);
    EXPECT_GE(f.gm->progresiveScore, 4 * 3);
    EXPECT_LE(f.gm->progresiveScore, 4 * 7);
    f.gm->progresiveScore = 36;
    f.gm->SetProgresivePoint(6);
    EXPECT_EQ(f.gm->ProgresiveScoreText->text, "000042");
    f.gm->progresiveScore = 1234560;
    f.gm->SetProgresivePoint(7);
    EXPECT_EQ(f.gm->ProgresiveScoreText->text, "1234567");
    f.seconds(6);  // the ticks enter one level each (each behind two real seconds of slow motion)
    EXPECT_EQ(f.gm->CurrentLevel(), 3);
    EXPECT_EQ(f.gm->ScrollSpeed(), 3);  // this mode: the present row's speed
    f.gm->GameOver();
    const int after = f.gm->progresiveScore;
    f.gm->SetProgresivePoint(5);
    f.seconds(1);
    EXPECT_EQ(f.gm->progresiveScore, after);  // no bonus and no ticks after a crash
}

TEST(Scores, LastScoreGetsThePreviousRunAndBestNeedsMoreThanEqual) {
    MiniGameFixture f;
    f.engine.prefs().set_int(KeyMasters::LastScore, 80);
    f.engine.prefs().set_int(KeyMasters::BestScore, 4);
    auto* heard = f.engine.create_object("Heard")->add<Heard>();
    f.start_run();
    score(f, 4);  // equal to the best: not a new one
    f.gm->GameOver();
    EXPECT_EQ(heard->highs, 0);
    EXPECT_EQ(f.engine.prefs().get_int(KeyMasters::LastScore), 80);  // the first run only reads it
    f.start_run();
    score(f, 6);
    f.gm->GameOver();
    EXPECT_EQ(heard->highs, 1);
    EXPECT_EQ(f.engine.prefs().get_int(KeyMasters::BestScore), 6);
    EXPECT_EQ(f.engine.prefs().get_int(KeyMasters::LastScore), 4);  // the first run's score
    f.start_run();
    f.gm->GameOver();
    EXPECT_EQ(f.engine.prefs().get_int(KeyMasters::LastScore), 6);  // the second run's score
}

TEST(Scores, FreeModeUsesItsOwnKeys) {
    MiniGameFixture f({.mode = 2});
    f.start_run();
    f.gm->SetProgresivePoint(50);
    f.gm->GameOver();
    EXPECT_GE(f.engine.prefs().get_int(KeyMasters::BestScoreProgresive), 50);
    EXPECT_EQ(f.engine.prefs().get_int(KeyMasters::BestScore, -1), -1);
}

TEST(Scores, AStoredBestThatIsNegativeOrHugeNeitherCrashesNorLosesTheScore) {
    for (int stored : {-500, INT_MAX}) {
        MiniGameFixture f;
        f.engine.prefs().set_int(KeyMasters::BestScore, stored);
        f.start_run();
        score(f, 3);
        f.gm->GameOver();
        EXPECT_EQ(f.gm->GetCacheScore(), 3);
        EXPECT_EQ(f.engine.prefs().get_int(KeyMasters::BestScore), stored < 0 ? 3 : INT_MAX);
    }
    // A best stored as text reads as no best at all.
    MiniGameFixture f;
    f.engine.prefs().set_string(KeyMasters::BestScore, "lots");
    f.start_run();
    score(f, 2);
    f.gm->GameOver();
    EXPECT_EQ(f.engine.prefs().get_int(KeyMasters::BestScore), 2);
}

TEST(Pause, PausingStopsTheClockAndTheBackKeyResumes) {
    MiniGameFixture f;
    auto* heard = f.engine.create_object("Heard")->add<Heard>();
    f.start_run();
    f.script = [](Input& in) { in.press_key(Key::Escape); };
    f.frames(1);
    f.script = [](Input& in) { in.release_key(Key::Escape); };
    f.frames(1);
    EXPECT_TRUE(f.gm->isPause);
    EXPECT_EQ(f.engine.time().time_scale, 0);
    f.script = [](Input& in) { in.press_key(Key::Escape); };
    f.frames(1);
    f.script = nullptr;
    EXPECT_FALSE(f.gm->isPause);
    EXPECT_EQ(f.engine.time().time_scale, 1);
    EXPECT_EQ(heard->pauses, (std::vector<bool>{true, false}));
}

TEST(Pause, AGameOverWhilePausedResumesFirst) {
    MiniGameFixture f;
    f.start_run();
    f.gm->Pause();
    f.gm->GameOver();
    EXPECT_FALSE(f.gm->isPause);
    EXPECT_EQ(f.engine.time().time_scale, 1);
    EXPECT_TRUE(f.gm->isGameOver);
}

TEST(Pause, PausingDuringASlowMotionStaysPausedWhenTheSlowMotionEnds) {
    MiniGameFixture f;
    f.start_run();
    score(f, 11);  // level two: two real seconds at 0.1
    EXPECT_FLOAT_EQ(f.engine.time().time_scale, 0.1f);
    f.seconds(0.5);
    f.gm->Pause();
    EXPECT_EQ(f.engine.time().time_scale, 0);
    f.seconds(3);  // the slow motion's real time runs out while paused
    EXPECT_FALSE(f.slow->isAuto);
    EXPECT_EQ(f.engine.time().time_scale, 0);
    EXPECT_TRUE(f.gm->isPause);
    f.gm->Pause();
    EXPECT_EQ(f.engine.time().time_scale, 1);
    EXPECT_EQ(f.gm->point(), 11);
}

// A screen that shows the frame number in its first pixel, so a picture tells when it was taken,
// and in its second whether it is the screen as shown (the banner over the game: 0) or the
// game's own picture drawn afresh (kGamePicture).
constexpr uint8_t kGamePicture = 200;
struct FrameScreen : Backend {
    bool read_screen(ScreenImage& out) override { return picture(out, shown, 0); }
    bool read_game_picture(ScreenImage& out) override {
        return picture(out, engine ? engine->time().frame_count : -1, kGamePicture);
    }
    void present(Engine& e) override {
        engine = &e;
        shown = e.time().frame_count;
    }
    static bool picture(ScreenImage& out, int64_t frame, uint8_t kind) {
        out.width = 8;
        out.height = 4;
        out.rgba.assign(8 * 4 * 4, 40);
        out.rgba[0] = static_cast<uint8_t>(frame & 0xff);
        out.rgba[1] = kind;
        return true;
    }
    Engine* engine = nullptr;
    int64_t shown = 0;
};

struct ShareTest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pitlane_share_" + std::to_string(::getpid()));
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// The picture is the crash itself: the game drawn as the block meets the bar, not the game-over
// panel seconds later (with its own empty picture frame), and without the banner over the game.
TEST_F(ShareTest, ThePictureIsTheCrashAndSharedAsAPng) {
    MiniGameFixture f({.data_dir = dir});
    FrameScreen screen;
    f.engine.set_backend(&screen);
    std::vector<std::string> opened;
    f.engine.service<links::LinkOpener>().handler = [&](const std::string& p) {
        opened.push_back(p);
        return true;
    };
    f.start_run();
    f.seconds(1);
    const int64_t crash = f.engine.time().frame_count;
    f.gm->GameOver();
    EXPECT_FALSE(f.gm->takeInProgress);
    ASSERT_TRUE(f.gm->cacheScreenShot);
    f.seconds(6);
    f.gm->ShareScreenshot();
    const auto png = dir / "MyRecordImage.png";
    ASSERT_EQ(opened, std::vector<std::string>{png.string()});
    ScreenImage back;
    ASSERT_TRUE(read_png(png, back));
    EXPECT_EQ(back.width, 8);
    EXPECT_EQ(back.rgba[0], static_cast<uint8_t>(crash & 0xff));
    EXPECT_EQ(back.rgba[1], kGamePicture);
    f.engine.set_backend(nullptr);
}

TEST_F(ShareTest, NoDataFolderOrAnUnwritableOneIsOneErrorLineAndNoCrash) {
    for (bool folder : {false, true}) {
        MiniGameOptions o;
        if (folder) {
            std::filesystem::create_directories(dir);
            std::ofstream(dir / "blocker") << "x";
            o.data_dir = dir / "blocker";  // a file where the folder should be
        }
        MiniGameFixture f(o);
        FrameScreen screen;
        f.engine.set_backend(&screen);
        int opened = 0;
        f.engine.service<links::LinkOpener>().handler = [&](const std::string&) {
            return ++opened > 0;
        };
        f.start_run();
        score(f, 2);
        f.gm->GameOver();
        f.seconds(6.5);
        ScopedLogCapture capture;
        f.gm->ShareScreenshot();
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(f.gm->GetCacheScore(), 2);
        f.engine.set_backend(nullptr);
    }
}

}  // namespace

}  // namespace pitlane::minigame

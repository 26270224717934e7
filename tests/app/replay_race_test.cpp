// Kept races of whole race levels: a race written to the data folder drives again to the same
// finish frame, a changed pedal is caught where it takes effect, the ghost changes nothing of the
// race it runs beside, and a damaged replay costs one log line and nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/launch_options.h"
#include "app/replay_run.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/text.h"
#include "race/ghost_car.h"
#include "race/race_replay.h"
#include "race/replay_store.h"
#include "race/replay_viewer.h"
#include "scenes/scenes.h"
#include "state/names.h"
#include "state/saved_keys.h"

using namespace pitlane;
namespace fs = std::filesystem;

namespace {

struct TempFolder {
    fs::path dir;
    explicit TempFolder(const std::string& what)
        : dir(fs::temp_directory_path() /
              ("pitlane-replay-" + what + "-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~TempFolder() { fs::remove_all(dir); }
};

struct Raced {
    int finish_frame = -1;
    Vec3 player_at{0, 0, 0};
    std::map<std::string, PrefsStore::Value, std::less<>> keys;
    bool ghost = false;                // a ghost raced beside
    bool ghost_moved = false;          // ...and drove off the grid
    bool split_shown = false;          // a checkpoint split showed on the HUD
    std::string ghost_line;            // the result menu's difference at the line
    bool watch_shown = false;          // WATCH REPLAY offered on the result menu
    std::set<std::string> ghost_rims;  // the rim groups the ghost shows ("Rim3")
};

void rims_under(const Transform& t, std::set<std::string>& out) {
    for (const Transform* c : t.children()) {
        const std::string& n = c->object().name();
        if (n.size() > 3 && n.rfind("Rim", 0) == 0 &&
            std::isdigit(static_cast<unsigned char>(n[3])))
            out.insert(n);
        rims_under(*c, out);
    }
}

// Level 1 with the autopilot at `skill`, in the data folder `dir`, until a result freezes it.
Raced race_in(const fs::path& dir, float skill, const std::function<void(PrefsStore&)>& set = {}) {
    Engine engine(EngineConfig{.data_dir = dir, .seed = 7});
    scenes::register_all(engine);
    engine.prefs().set_int(keys::kLevelId, 0);
    if (set) set(engine.prefs());
    app::apply_launch_options(engine, {.autopilot_skill = skill});
    engine.load_scene_now(engine.build_index(names::kRaceScene));
    Raced out;
    Vec3 ghost_start{0, 0, 0};
    for (int f = 0; f < 60 * 300 && engine.time().time_scale > 0; ++f) {
        engine.frame();
        auto* ghost = engine.find_object_of_type<race::GhostCar>();
        if (ghost && ghost->car) {
            out.ghost = true;
            const Vec3 at = ghost->car->transform().position();
            if (f == 0) ghost_start = at;
            out.ghost_moved = out.ghost_moved || glm::distance(at, ghost_start) > 20;
        }
        if (SceneObject* split = engine.find("GhostSplit")) {
            out.split_shown = out.split_shown || !split->get<Text>()->text.empty();
        }
    }
    if (auto* ghost = engine.find_object_of_type<race::GhostCar>(); ghost && ghost->car)
        rims_under(ghost->car->transform(), out.ghost_rims);
    if (auto* race = race::RaceReplay::instance.get()) {
        out.finish_frame = race->recording().finish_frame;
        out.player_at = race->recording().frames.back().cars[0].position;
    }
    if (SceneObject* menu = engine.find("WinMenu")) {
        if (Transform* line = menu->transform().find("GhostLine"))
            out.ghost_line = line->object().get<Text>()->text;
    }
    for (const char* shown : {"WinMenu", "LoseMenu"}) {
        SceneObject* menu = engine.find(shown);
        Transform* watch = menu ? menu->transform().find("WatchReplay") : nullptr;
        out.watch_shown = out.watch_shown || (watch && watch->object().active_self());
    }
    out.keys = engine.prefs().entries();
    engine.prefs().flush();
    return out;
}

std::vector<fs::path> kept(const fs::path& dir) {
    std::vector<fs::path> files;
    if (!fs::is_directory(dir / "replays")) return files;
    for (const auto& e : fs::directory_iterator(dir / "replays")) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(KeptRace, DrivesAgainToTheSameFinishFrameAndAChangedPedalIsCaught) {
    ScopedLogCapture log;
    TempFolder t("again");
    const Raced raced = race_in(t.dir, 1.3f);
    ASSERT_GE(raced.finish_frame, 0);
    EXPECT_TRUE(raced.watch_shown) << "a kept race offers WATCH REPLAY";
    const std::vector<fs::path> files = kept(t.dir);
    ASSERT_EQ(files.size(), 1u);
    std::string why;
    const auto replay = race::read_replay(files[0], why);
    ASSERT_TRUE(replay) << why;
    EXPECT_EQ(replay->finish_frame, raced.finish_frame);
    EXPECT_EQ(replay->place, 1);
    EXPECT_FALSE(replay->splits_s.empty());

    const app::ReplayCheck same = app::drive_replay(*replay);
    EXPECT_TRUE(same.same) << same.apart;
    EXPECT_EQ(same.finish_frame, raced.finish_frame);
    EXPECT_DOUBLE_EQ(same.finish_s, replay->finish_s);

    // Full throttle taken away for a second in the middle of the race: the car falls behind
    // where it was, and the check says so at that frame or soon after.
    race::Replay changed = *replay;
    const size_t from = static_cast<size_t>(replay->finish_frame / 2);
    for (size_t f = from; f < from + 60; ++f) {
        for (auto& step : changed.frames[f].steps) step.throttle = 0;
    }
    const app::ReplayCheck apart = app::drive_replay(changed);
    EXPECT_FALSE(apart.same);
    EXPECT_GE(apart.frames, static_cast<int>(from) + 1);
    EXPECT_LE(apart.frames, static_cast<int>(from) + 61);
    EXPECT_NE(apart.apart.find("frame"), std::string::npos) << apart.apart;
}

// The viewer on that race: frames step forward and back to exactly the poses and HUD texts the
// race had, the speed and the cameras follow the keys, and the track cameras cut as it plays.
TEST(KeptRace, TheViewerStepsToTheRacesOwnFramesAndCutsBetweenCameras) {
    ScopedLogCapture log;
    TempFolder t("viewer");
    ASSERT_GE(race_in(t.dir, 1.3f).finish_frame, 0);
    const std::vector<fs::path> files = kept(t.dir);
    ASSERT_EQ(files.size(), 1u);
    std::string why;
    const auto replay = race::read_replay(files[0], why);
    ASSERT_TRUE(replay) << why;

    Engine engine(EngineConfig{.data_dir = t.dir, .seed = 7});
    scenes::register_all(engine);
    app::apply_launch_options(engine, {});
    engine.set_asset(race::kReplayToWatch, std::make_shared<std::string>(files[0].string()));
    engine.load_scene_now(engine.build_index(race::kReplayViewerScene));
    // A key down for one frame and up in the next, as the devices give it.
    Key down = Key::None, up = Key::None;
    engine.set_input_script([&](Engine& e) {
        if (down != Key::None) e.input().press_key(down);
        if (up != Key::None) e.input().release_key(up);
        down = up = Key::None;
    });
    auto key = [&](Key k) {
        down = k;
        engine.frame();
        up = k;
        engine.frame();
    };
    engine.run_frames(2);
    auto* v = engine.find_object_of_type<race::ReplayViewer>();
    ASSERT_TRUE(v);
    std::set<int> cameras;
    for (int f = 0; f < 60 * 20; ++f) {
        engine.frame();
        cameras.insert(v->tv_camera());
    }
    EXPECT_GE(cameras.size(), 3u);  // the picture cut from post to post
    key(Key::Space);
    ASSERT_TRUE(v->paused());
    const int at = v->frame();
    key(Key::Right);
    key(Key::Right);
    key(Key::Left);
    EXPECT_EQ(v->frame(), at + 1);
    const auto& want = replay->frames[static_cast<size_t>(at + 1)].cars;
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(v->cars[c]->transform().position(), want[c].position) << c;
    }
    EXPECT_EQ(engine.find("Clock")->get<Text>()->text, v->text_at(race::ReplayText::Clock, at + 1));
    EXPECT_FALSE(engine.find("Clock")->get<Text>()->text.empty());
    key(Key::Up);
    EXPECT_EQ(v->speed(), 2.0f);
    key(Key::Down);
    key(Key::Down);
    key(Key::Down);
    key(Key::Down);
    EXPECT_EQ(v->speed(), 0.25f);
    key(Key::C);
    EXPECT_TRUE(v->chase());
    key(Key::R);
    EXPECT_FALSE(v->paused());
    EXPECT_LE(v->frame(), 2);
    engine.set_input_script(nullptr);
}

TEST(KeptRace, TheGhostChangesNothingOfTheRace) {
    ScopedLogCapture log;
    TempFolder on("ghost-on");
    // A first, slower race on rim 3 sets the best the ghost drives; the ghost wears that rim.
    ASSERT_GE(race_in(on.dir, 1.0f, [](PrefsStore& p) { p.set_int(keys::item_id(0, "Wheel"), 3); })
                  .finish_frame,
              0);
    TempFolder off("ghost-off");
    fs::copy(on.dir, off.dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const Raced with = race_in(on.dir, 1.3f);
    const Raced without =
        race_in(off.dir, 1.3f, [](PrefsStore& p) { p.set_int(race::kGhostCarKey, 0); });
    ASSERT_TRUE(with.ghost);
    EXPECT_TRUE(with.ghost_moved);
    EXPECT_TRUE(with.split_shown);
    EXPECT_FALSE(without.ghost);
    EXPECT_EQ(with.ghost_rims, std::set<std::string>{"Rim3"});
    EXPECT_FALSE(with.ghost_line.empty());
    EXPECT_EQ(with.ghost_line.rfind("-", 0), 0u) << with.ghost_line;  // quicker than the ghost
    EXPECT_EQ(with.finish_frame, without.finish_frame);
    EXPECT_EQ(with.player_at, without.player_at);
    auto keys_on = with.keys, keys_off = without.keys;
    keys_off.erase(std::string(race::kGhostCarKey));
    EXPECT_EQ(keys_on, keys_off);
}

TEST(KeptRace, ADamagedReplayCostsOneLineAtTheStartAndStaysWhereItIs) {
    TempFolder t("damaged");
    fs::create_directories(t.dir / "replays");
    const fs::path bad = t.dir / "replays" / "level0-000003.pitreplay";
    { std::ofstream(bad, std::ios::binary) << "PLREPLAY and then nothing of a race"; }
    ScopedLogCapture capture;
    {
        Engine engine(EngineConfig{.data_dir = t.dir, .seed = 7});
        scenes::register_all(engine);
        engine.prefs().set_int(keys::kLevelId, 0);
        app::apply_launch_options(engine, {});
        engine.load_scene_now(engine.build_index(names::kRaceScene));
        engine.run_frames(120);
        EXPECT_FALSE(engine.find("GhostCar"));
        engine.prefs().flush();
    }
    int refused = 0;
    for (const LogLine& l : Log::get().captured())
        refused += l.text.find("refused") != std::string::npos;
    EXPECT_EQ(refused, 1);
    std::ifstream in(bad, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "PLREPLAY and then nothing of a race");
}

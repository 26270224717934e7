// A real SDL window on a private Xvfb display: events pushed into SDL's queue reach the game the
// way a player's clicks do, and the pitlane executable writes its screenshot.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/ui_service.h"
#include "platform/sdl/sdl_window.h"
#include "sdl/virtual_display.h"

namespace fs = std::filesystem;

namespace pitlane::sdl {
namespace {

class WindowTest : public ::testing::Test {
  protected:
    struct Poll : Backend {
        SdlWindow* window = nullptr;
        void poll_input(Engine& engine) override { window->poll(engine, 1.0 / 60.0); }
        bool quit_requested() const override { return window->quit_requested(); }
    };

    void SetUp() override {
        std::string why;
        ASSERT_TRUE(pitlane::testing::ensure_virtual_display(why)) << why;
        window_ = SdlWindow::open({640, 360, false, "test", false}, why);
        ASSERT_TRUE(window_) << why;
        poll_.window = window_.get();
        engine_.set_backend(&poll_);
        engine_.service<UiService>();
    }
    void TearDown() override { engine_.set_backend(nullptr); }

    void push_click_event(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window_->handle());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    Engine engine_;
    std::unique_ptr<SdlWindow> window_;
    Poll poll_;
};

TEST_F(WindowTest, ClickOnAButtonCallsItsListener) {
    engine_.frame();  // the window's size reaches Input
    ASSERT_EQ(engine_.input().screen_width(), window_->width());
    SceneObject* canvas = engine_.create_object("Canvas");
    canvas->add<Canvas>();
    SceneObject* obj = engine_.create_object("Play", &canvas->transform());
    auto* rt = obj->add<RectTransform>();
    rt->set_size(400, 200);
    rt->anchor_min = rt->anchor_max = {0.75f, 0.5f};  // right of centre
    obj->add<Image>();
    auto* button = obj->add<Button>();
    int clicks = 0;
    button->on_click.add_listener([&] { ++clicks; });

    // Window points: the button's centre is 3/4 across, half way down.
    const int x = window_->width() * 3 / 4, y = window_->height() / 2;
    push_click_event(true, x, y);
    engine_.frame();
    EXPECT_EQ(clicks, 0);  // a click is a press and a release
    push_click_event(false, x, y);
    engine_.frame();
    engine_.frame();
    EXPECT_EQ(clicks, 1);

    // A click elsewhere does nothing.
    push_click_event(true, 10, 10);
    push_click_event(false, 10, 10);
    engine_.frame();
    engine_.frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowTest, ClosingTheWindowAsksToQuit) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(window_->handle());
    SDL_PushEvent(&e);
    engine_.frame();
    EXPECT_TRUE(engine_.quit_requested());
}

// The pitlane executable sits beside the tests in the build tree.
fs::path pitlane_binary() {
#ifdef PITLANE_BIN
    return PITLANE_BIN;
#else
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "src" / "app" / "pitlane";
#endif
}

// The child's leak check skips what the system libraries keep (our suppressions file).
std::string lsan_env() {
    const fs::path supp = fs::path(__FILE__).parent_path().parent_path() / "lsan.supp";
    return "LSAN_OPTIONS=suppressions='" + supp.string() + "'";
}

uint32_t be32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

TEST(ScreenshotTest, PitlaneWritesAPngOfTheRequestedSize) {
    std::string why;
    ASSERT_TRUE(pitlane::testing::ensure_virtual_display(why)) << why;
    const fs::path bin = pitlane_binary();
    ASSERT_TRUE(fs::exists(bin)) << bin;
    const fs::path dir = fs::temp_directory_path() / ("pitlane_shot_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path png = dir / "shot.png";
    const std::string cmd = lsan_env() + " SDL_AUDIODRIVER=dummy '" + bin.string() +
                            "' --size 640x360 --frames 20" + " --data-dir '" + dir.string() +
                            "' --screenshot '" + png.string() + "' > '" +
                            (dir / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream out(dir / "out.txt");
    const std::string said((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said.find("Running headless"), std::string::npos) << said;
    std::ifstream in(png, std::ios::binary);
    ASSERT_TRUE(in) << said;
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG");
    EXPECT_EQ(be32(head + 16), 640u);
    EXPECT_EQ(be32(head + 20), 360u);
    fs::remove_all(dir);
}

// Runs pitlane with `args` (and the environment prefix `env`); returns what it printed.
std::string run_pitlane(const std::string& env, const std::string& args, int& status) {
    const std::string prefix = env + " " + lsan_env();
    const fs::path dir = fs::temp_directory_path() / ("pitlane_run_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string cmd = prefix + " '" + pitlane_binary().string() + "' " + args +
                            " --data-dir '" + dir.string() + "' > '" + (dir / "out.txt").string() +
                            "' 2>&1";
    status = std::system(cmd.c_str());
    std::ifstream out(dir / "out.txt");
    std::string said((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    return said;
}

int count(const std::string& s, const std::string& part) {
    int n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
    return n;
}

// A windowed script runs its fixed frames at real time in every scene: a scene started with
// --scene (which never set a frame rate) used to run at about twice real time, so "wait 3"
// lasted half as long on the clock on the wall.
TEST(ScriptedWindowTest, AWaitLastsItsRealTimeInEveryStartScene) {
    std::string why;
    ASSERT_TRUE(pitlane::testing::ensure_virtual_display(why)) << why;
    const fs::path script =
        fs::temp_directory_path() / ("pitlane_wait_" + std::to_string(getpid()) + ".txt");
    {
        std::ofstream out(script);
        out << "wait 3\nquit\n";
    }
    for (const char* scene : {"Race", "DayNight"}) {
        SCOPED_TRACE(scene);
        int status = 0;
        const auto start = std::chrono::steady_clock::now();
        const std::string said = run_pitlane(
            "SDL_AUDIODRIVER=dummy",
            std::string("--size 640x360 --scene ") + scene + " --script '" + script.string() + "'",
            status);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(status, 0) << said;
        EXPECT_EQ(said.find("Running headless"), std::string::npos) << said;
        // 180 frames of 1/60 s: never sooner than three seconds (a slow machine may take longer).
        EXPECT_GE(took, 3.0) << said;
    }
    fs::remove(script);
}

// Windowed an advert waits for the player's X, and the race that starts under it waits too: its
// countdown and clock ran on under the interstitial, and the autopilot drove off at 100 km/h
// behind an advert still up 20 s into the race.
TEST(ScriptedWindowTest, TheAdvertAtTheStartOfARaceHoldsTheRaceUntilThePlayerClosesIt) {
    std::string why;
    ASSERT_TRUE(pitlane::testing::ensure_virtual_display(why)) << why;
    int status = 0;
    const std::string said =
        run_pitlane("SDL_AUDIODRIVER=dummy",
                    "--size 640x360 --seed 7 --ads fill=1,latency=0.5,errors=0 --autopilot 1 "
                    "--script '" PITLANE_SCRIPTS "/advert_holds_the_race.txt'",
                    status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said.find("Running headless"), std::string::npos) << said;
    EXPECT_EQ(said.find("script line"), std::string::npos) << said;
}

TEST(HeadlessTest, NoDisplayRunsHeadlessSayingSoInOneLine) {
    int status = 0;
    const std::string said =
        run_pitlane("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 3", status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(count(said, "Running headless"), 1) << said;
}

TEST(HeadlessTest, HeadlessOptionOpensNoWindowEvenWithADisplay) {
    std::string why;
    ASSERT_TRUE(pitlane::testing::ensure_virtual_display(why)) << why;
    int status = 0;
    const std::string said = run_pitlane("", "--headless --frames 3", status);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(count(said, "Window "), 0) << said;
}

}  // namespace
}  // namespace pitlane::sdl

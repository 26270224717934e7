// The link opener against a fake xdg-open on PATH that writes down the arguments it was given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/links/link_opener.h"

using namespace pitlane;
namespace fs = std::filesystem;

namespace {

class FakeOpener : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pitlane-opener-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (dir / "bin").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", old_path.c_str(), 1);
        fs::remove_all(dir);
    }
    // An opener that writes each argument on a line of its own, then does `rest`.
    void opener(const std::string& rest = "exit 0") {
        const fs::path p = dir / "bin" / "xdg-open";
        std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                         << (dir / "args").string() << ".tmp\n/bin/mv " << (dir / "args").string()
                         << ".tmp " << (dir / "args").string() << "\n"
                         << rest << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    std::string args() {
        for (int i = 0; i < 200 && !fs::exists(dir / "args"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(dir / "args");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Frames until the opener has finished (or `seconds` passed).
    void settle(Engine& e, double seconds = 2) {
        auto& o = e.service<links::LinkOpener>();
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (o.running() && std::chrono::steady_clock::now() < end) {
            e.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    fs::path dir;
    std::string old_path;
};

TEST_F(FakeOpener, ALinkIsTheOpenersOneArgumentAndMarketGoesAsItsWebPage) {
    opener();
    struct Case {
        const char* link;
        const char* argument;
    } cases[] = {
        {"https://example.com/a?b=1&c=2#d", "https://example.com/a?b=1&c=2#d"},
        {"HTTP://example.com", "HTTP://example.com"},
        {"mailto:team@example.com", "mailto:team@example.com"},
        {"market://details?id=com.pitlane.racing",
         "https://play.google.com/store/apps/details?id=com.pitlane.racing"},
        // Parentheses are legal in a link (a Wikipedia page) and harmless as one argument
        // with no shell: they go out as they stand; `$(` stays refused for its `$`.
        {"https://en.wikipedia.org/wiki/Pit_lane_(motorsport)",
         "https://en.wikipedia.org/wiki/Pit_lane_(motorsport)"},
        {"https://example.com/(a)(b)", "https://example.com/(a)(b)"},
    };
    for (const Case& c : cases) {
        Engine e;
        ScopedLogCapture log;
        fs::remove(dir / "args");
        EXPECT_TRUE(e.service<links::LinkOpener>().open(c.link)) << c.link;
        EXPECT_EQ(args(), std::string(c.argument) + "\n") << c.link;
        settle(e);
        EXPECT_TRUE(Log::get().captured().empty())
            << c.link << ": " << Log::get().captured()[0].text;
    }
}

TEST_F(FakeOpener, LinksAShellWouldReadOrOtherKindsAreRefusedWithOneLine) {
    opener();
    const char* links[] = {
        "https://example.com/a b",
        "https://example.com/\"x\"",
        "https://example.com/'x'",
        "https://example.com/;rm -rf x",
        "https://example.com/$(touch pwned)",
        "https://example.com/(a)$(touch pwned)",
        "https://example.com/(a;b)",
        "https://example.com/`id`",
        "https://example.com/\nfile:///etc/passwd",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "-h",
        "",
        "https:",
        "market:",
    };
    for (const char* link : links) {
        Engine e;
        ScopedLogCapture log;
        EXPECT_FALSE(e.service<links::LinkOpener>().open(link)) << link;
        ASSERT_EQ(Log::get().captured().size(), 1u) << link;
        EXPECT_EQ(Log::get().captured()[0].text.find('\n'), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(dir / "args"));
    EXPECT_FALSE(fs::exists("pwned"));
}

// A link past the length limit (one past the system's argument limit among them) is refused for
// its length, in one short line, and never reaches the opener.
TEST_F(FakeOpener, ALinkTooLongIsRefusedForItsLength) {
    opener();
    for (const size_t size : {links::kLongestLink + 1, size_t{8} << 20}) {
        Engine e;
        ScopedLogCapture log;
        const std::string link = "https://example.com/" + std::string(size, 'a');
        EXPECT_FALSE(e.service<links::LinkOpener>().open(link));
        ASSERT_EQ(Log::get().captured().size(), 1u);
        const std::string& line = Log::get().captured()[0].text;
        EXPECT_NE(line.find("longer than 8192 characters"), std::string::npos)
            << line.substr(0, 300);
        EXPECT_LT(line.size(), 400u);
    }
    Engine e;
    EXPECT_TRUE(e.service<links::LinkOpener>().open("https://example.com/" +
                                                    std::string(links::kLongestLink - 20, 'a')));
    EXPECT_EQ(args().size(), links::kLongestLink + 1);  // the link at the limit and a newline
    settle(e);
}

// A file of the game's own (the shared picture) goes out as its absolute path, spaces and all;
// a name that is not an existing file, or one with control characters, is refused in one line.
TEST_F(FakeOpener, AFileGoesAsItsAbsolutePathAndOnlyWhenItExists) {
    opener();
    const fs::path picture = dir / "My Record (1).png";
    std::ofstream(picture) << "png";
    {
        Engine e;
        ScopedLogCapture log;
        const fs::path old = fs::current_path();
        fs::current_path(dir);
        const bool ok = e.service<links::LinkOpener>().open_file("My Record (1).png");
        fs::current_path(old);
        EXPECT_TRUE(ok);
        EXPECT_EQ(args(), picture.string() + "\n");
        settle(e);
        EXPECT_TRUE(Log::get().captured().empty());
    }
    fs::remove(dir / "args");
    const std::string refused[] = {"", (dir / "missing.png").string(), dir.string(),
                                   picture.string() + "\n-h", "-h"};
    for (const std::string& name : refused) {
        Engine e;
        ScopedLogCapture log;
        EXPECT_FALSE(e.service<links::LinkOpener>().open_file(name)) << name;
        ASSERT_EQ(Log::get().captured().size(), 1u) << name;
        EXPECT_EQ(Log::get().captured()[0].text.find('\n'), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(dir / "args"));
}

TEST_F(FakeOpener, AMissingFailingOrHangingOpenerLogsOneLineAndTheGameGoesOn) {
    {
        Engine e;  // no xdg-open on PATH at all
        ScopedLogCapture log;
        EXPECT_FALSE(e.service<links::LinkOpener>().open("https://example.com"));
        settle(e);
        EXPECT_EQ(Log::get().captured().size(), 1u);
    }
    {
        opener("exit 4");
        Engine e;
        ScopedLogCapture log;
        EXPECT_TRUE(e.service<links::LinkOpener>().open("https://example.com"));
        settle(e);
        ASSERT_EQ(Log::get().captured().size(), 1u);
        EXPECT_NE(Log::get().captured()[0].text.find("exit code 4"), std::string::npos);
    }
    {
        opener("exec /bin/sleep 3");
        Engine e;
        ScopedLogCapture log;
        auto& o = e.service<links::LinkOpener>();
        o.patience_s = 0.2;
        EXPECT_TRUE(o.open("https://example.com"));
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 60; ++i) {
            e.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_EQ(Log::get().captured().size(), 1u);
        EXPECT_EQ(o.running(), 1u);
    }
}

}  // namespace

// The radio while a name lookup hangs (held by the test's own getaddrinfo, slow_lookup.h): the
// radio switched off, moved to the next station, or gone with its scene or the game never waits
// for the lookup; the old worker ends on its own once the lookup does.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/radio/stream_player.h"
#include "radio/slow_lookup.h"

namespace pitlane::radio {
namespace {

using namespace std::chrono_literals;
using testing::SlowLookup;

int threads_now() {
    int n = 0;
    for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

bool threads_back_to(int n) {
    for (int i = 0; i < 1000 && threads_now() > n; ++i) std::this_thread::sleep_for(10ms);
    return threads_now() <= n;
}

std::string slow_url(const char* path) {
    return std::string("http://") + testing::kSlowHost + path;
}

struct Leave {
    const char* how;
    int lookups_after;  // lookups started once the radio was left (the next station's)
    std::function<void(Engine*&, std::shared_ptr<StreamRadioPlayer>&)> leave;
};

TEST(RadioSlowLookup, LeavingAStationWhileItsLookupHangsNeverWaitsForIt) {
    ScopedLogCapture log;
    const Leave cases[] = {
        {"stop", 1, [](Engine*&, std::shared_ptr<StreamRadioPlayer>& p) { p->stop(); }},
        {"next station", 2, [](Engine*&, std::shared_ptr<StreamRadioPlayer>& p) { p->next(); }},
        // The radio object destroyed with the scene: the last owner of the player lets go.
        {"player destroyed", 1,
         [](Engine*& e, std::shared_ptr<StreamRadioPlayer>& p) {
             p.reset();
             e->find("Radio")->destroy();
             e->frame(1.0 / 60);
         }},
        // Quitting the game: the engine and everything in it go.
        {"game quits", 1,
         [](Engine*& e, std::shared_ptr<StreamRadioPlayer>& p) {
             p.reset();
             delete e;
             e = nullptr;
         }},
    };
    for (const Leave& c : cases) {
        SCOPED_TRACE(c.how);
        SlowLookup::reset();
        const int threads_before = threads_now();
        auto* engine = new Engine;
        {
            auto player = std::make_shared<StreamRadioPlayer>(std::vector<RadioStation>{
                {"Slow A", slow_url("/a.mp3")}, {"Slow B", slow_url("/b.mp3")}});
            engine->create_object("Radio")->add_configured<SimpleRadio>([&](SimpleRadio& r) {
                r.player = player;
                r.play_on_start = true;
            });
            engine->frame(1.0 / 60);
            ASSERT_TRUE(SlowLookup::wait_entered(1, 20s)) << "the station was never looked up";
            c.leave(engine, player);
            // Nothing waited: the lookup still hangs, and frames go on.
            EXPECT_EQ(SlowLookup::returned(), 0);
            for (int i = 0; i < 10 && engine; ++i) engine->frame(1.0 / 60);
            EXPECT_TRUE(SlowLookup::wait_entered(c.lookups_after, 20s));
            EXPECT_EQ(SlowLookup::returned(), 0);
            if (player) player->stop();
        }
        delete engine;
        // Once the lookups end, so do the old workers, with nobody joining them.
        SlowLookup::release();
        EXPECT_TRUE(SlowLookup::wait_returned(c.lookups_after, 20s));
        EXPECT_TRUE(threads_back_to(threads_before))
            << threads_now() << " threads, " << threads_before << " before";
        EXPECT_FALSE(SlowLookup::timed_out());
    }
}

}  // namespace
}  // namespace pitlane::radio

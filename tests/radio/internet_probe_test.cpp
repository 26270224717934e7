// The radio's internet check on the loopback: a host that answers is reachable, a closed port
// is not, and a station that does not answer leaves the network check alone.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fake_station.h"
#include "loopback_port.h"
#include "platform/radio/internet_probe.h"
#include "platform/radio/radio.h"

using namespace pitlane;
using namespace std::chrono_literals;

namespace {

int closed_port() { return radio::testing::free_loopback_port(); }

std::optional<bool> first_answer(const radio::InternetProbe& p) {
    for (int i = 0; i < 500 && !p.reachable(); ++i) std::this_thread::sleep_for(10ms);
    return p.reachable();
}

TEST(InternetProbe, AnsweringServerIsReachableAClosedPortIsNot) {
    radio::testing::FakeStation server;
    const int port = std::stoi(server.url("/").substr(std::string("http://127.0.0.1:").size()));
    struct Case {
        int port;
        bool reachable;
    };
    for (const Case c : {Case{port, true}, Case{closed_port(), false}}) {
        EXPECT_EQ(radio::can_connect("127.0.0.1", c.port, 1s), c.reachable) << c.port;
        radio::InternetProbe probe("127.0.0.1", c.port, 50ms, 1s);
        EXPECT_EQ(first_answer(probe), std::optional<bool>(c.reachable)) << c.port;
    }
    EXPECT_FALSE(radio::can_connect("no-such-host.invalid", 80, 1s));
}

TEST(InternetProbe, TheProbeWatchesTheStationAndADeadOneSaysNothingOfTheNetwork) {
    radio::force_internet_available(true, true);
    const bool network = radio::internet_available();  // the route table's answer
    radio::testing::FakeStation server;
    radio::watch_internet_at(server.url("/live"));
    for (int i = 0; i < 500 && !radio::probed_internet(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(radio::probed_internet(), std::optional<bool>(true));
    EXPECT_EQ(radio::internet_available(), network);
    radio::watch_internet_at("http://127.0.0.1:" + std::to_string(closed_port()) + "/live");
    for (int i = 0; i < 500 && radio::probed_internet() != std::optional<bool>(false); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(radio::probed_internet(), std::optional<bool>(false));
    EXPECT_EQ(radio::internet_available(), network);
    // A forced answer still wins (the other radio tests rely on it).
    radio::force_internet_available(true);
    EXPECT_TRUE(radio::internet_available());
    radio::force_internet_available(true, true);
    radio::stop_watching_internet();
    EXPECT_EQ(radio::probed_internet(), std::nullopt);
    // An address it cannot read leaves the check as it was.
    radio::watch_internet_at("not a url");
    EXPECT_EQ(radio::probed_internet(), std::nullopt);
}

}  // namespace

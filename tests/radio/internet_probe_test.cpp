// The radio's internet check on the loopback: a host that answers is reachable, a closed port
// is not, the check follows the probe's answer once it has one, and a station that does not
// answer leaves the network check alone.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "fake_station.h"
#include "loopback_port.h"
#include "platform/radio/internet_probe.h"
#include "platform/radio/radio.h"

using namespace pitlane;
using namespace std::chrono_literals;

namespace {

int closed_port() {
    return radio::testing::free_loopback_port();
}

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

namespace {

int threads_now() {
    int n = 0;
    for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// A probe let go of while its worker waits on the network (here: a listener whose queue is full,
// so the connection attempt hangs) does not wait for the worker: it is still there afterwards,
// to end on its own.
TEST(InternetProbe, LettingGoNeverWaitsForTheWorker) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t len = sizeof at;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&at), &len), 0);
    const int port = ntohs(at.sin_port);
    // Fill the queue; nobody accepts.
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
        fillers.push_back(fd);
    }
    std::this_thread::sleep_for(100ms);
    if (radio::can_connect("127.0.0.1", port, 300ms)) {
        for (int fd : fillers) close(fd);
        close(listener);
        GTEST_SKIP() << "this kernel accepts past a full queue";
    }
    const int before = threads_now();
    {
        radio::InternetProbe probe("127.0.0.1", port, 50ms, 3s);
        std::this_thread::sleep_for(200ms);  // the worker is in its connection attempt
        EXPECT_EQ(threads_now(), before + 1);
    }
    EXPECT_EQ(threads_now(), before + 1);  // let go of, not joined
    for (int i = 0; i < 600 && threads_now() > before; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(threads_now(), before);  // and it ended on its own
    for (int fd : fillers) close(fd);
    close(listener);
}

}  // namespace

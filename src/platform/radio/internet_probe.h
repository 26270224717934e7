// The radio's internet check, for real: a worker that tries a TCP connection to a station's host
// every few seconds. The main thread only reads the last answer, so the frame never waits for
// the network. Without a probe (or before its first answer) the check falls back on the route
// table (radio.h).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace pitlane::radio {

// Whether something accepts a TCP connection at host:port within `timeout`. Blocks: workers only.
bool can_connect(const std::string& host, int port, std::chrono::milliseconds timeout);

// The worker owns what it works on: a probe let go of while a name lookup hangs returns at once,
// and the worker ends on its own when the lookup does.
class InternetProbe {
  public:
    InternetProbe(std::string host, int port,
                  std::chrono::milliseconds period = std::chrono::seconds(10),
                  std::chrono::milliseconds timeout = std::chrono::seconds(3));
    ~InternetProbe();
    InternetProbe(const InternetProbe&) = delete;
    InternetProbe& operator=(const InternetProbe&) = delete;

    // The last answer; none until the first try has ended.
    std::optional<bool> reachable() const;
    const std::string& host() const { return host_; }
    int port() const { return port_; }

  private:
    struct Shared {
        std::atomic<int> answer{-1};
        std::mutex mutex;
        std::condition_variable wake;
        bool stopping = false;
    };
    static void run(std::shared_ptr<Shared> shared, std::string host, int port,
                    std::chrono::milliseconds period, std::chrono::milliseconds timeout);
    std::string host_;
    int port_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// Points the internet check at the host of `url` (http or https; the default ports 80 and 443).
// A url it cannot read leaves the check on the route table. The same host again changes nothing.
void watch_internet_at(const std::string& url);
// Stops watching (the check goes back to the route table).
void stop_watching_internet();
// The probe's answer if there is a probe with an answer.
std::optional<bool> probed_internet();

}  // namespace pitlane::radio

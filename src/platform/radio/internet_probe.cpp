/*
 * Finds out in the background whether a host accepts TCP connections. Each InternetProbe starts a
 * detached worker that repeats can_connect and stores the result in an atomic; the two are tied
 * only by the shared Shared block, so destroying a probe flags and wakes the worker without
 * waiting for it. The free functions below manage one global probe under g_probe_mutex.
 */
#include "platform/radio/internet_probe.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

namespace pitlane::radio {

namespace {

bool connect_one(const addrinfo& a, std::chrono::milliseconds timeout) {
    const int fd = socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0) return false;
    bool ok = connect(fd, a.ai_addr, a.ai_addrlen) == 0;
    if (!ok && errno == EINPROGRESS) {
        pollfd p{.fd = fd, .events = POLLOUT, .revents = 0};
        if (poll(&p, 1, static_cast<int>(timeout.count())) == 1) {
            int err = 0;
            socklen_t len = sizeof err;
            // A socket also turns writable when the connection fails, so only SO_ERROR tells
            // success from refusal.
            ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
    }
    close(fd);
    return ok;
}

std::mutex g_probe_mutex;
std::shared_ptr<InternetProbe> g_probe;

}  // namespace

bool can_connect(const std::string& host, int port, std::chrono::milliseconds timeout) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return false;
    bool ok = false;
    // The timeout holds for each address, not the whole call: two silent addresses at 3 s take
    // about 6 s, plus the name lookup.
    for (addrinfo* a = found; a && !ok; a = a->ai_next) ok = connect_one(*a, timeout);
    freeaddrinfo(found);
    return ok;
}

InternetProbe::InternetProbe(std::string host, int port, std::chrono::milliseconds period,
                             std::chrono::milliseconds timeout)
    : host_(std::move(host)), port_(port) {
    // The thread gets its own copies and never touches the probe itself, which may be gone before
    // it ends.
    std::thread(run, shared_, host_, port_, period, timeout).detach();
}

InternetProbe::~InternetProbe() {
    {
        std::lock_guard lock(shared_->mutex);
        // Set under the mutex; otherwise the worker could miss the wake-up between checking the
        // flag and falling asleep, and linger for a whole period.
        shared_->stopping = true;
    }
    shared_->wake.notify_all();
}

std::optional<bool> InternetProbe::reachable() const {
    const int a = shared_->answer.load();
    if (a < 0) return std::nullopt;
    return a == 1;
}

void InternetProbe::run(std::shared_ptr<Shared> shared, std::string host, int port,
                        std::chrono::milliseconds period, std::chrono::milliseconds timeout) {
    std::unique_lock lock(shared->mutex);
    while (!shared->stopping) {
        // Unlocked during the blocking try, so the destructor can take the mutex at once.
        lock.unlock();
        const bool ok = can_connect(host, port, timeout);
        lock.lock();
        if (shared->stopping) break;
        shared->answer.store(ok ? 1 : 0);
        shared->wake.wait_for(lock, period, [&] { return shared->stopping; });
    }
}

void watch_internet_at(const std::string& url) {
    CURLU* u = curl_url();
    char* host = nullptr;
    char* port = nullptr;
    const bool read = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
                      curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK;
    std::string h = read ? host : "";
    const int p = read ? std::atoi(port) : 0;
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(u);
    // A bracketed IPv6 address comes back with its brackets.
    if (h.size() > 2 && h.front() == '[') h = h.substr(1, h.size() - 2);
    if (h.empty() || p <= 0) return;
    std::lock_guard lock(g_probe_mutex);
    // Keeping the probe also keeps its last answer; a new one has none until its first try ends.
    if (g_probe && g_probe->host() == h && g_probe->port() == p) return;
    g_probe = std::make_shared<InternetProbe>(h, p);
}

void stop_watching_internet() {
    // Swapped out so that the old probe is destroyed after g_probe_mutex is released.
    std::shared_ptr<InternetProbe> old;
    {
        std::lock_guard lock(g_probe_mutex);
        old.swap(g_probe);
    }
}

std::optional<bool> probed_internet() {
    std::lock_guard lock(g_probe_mutex);
    return g_probe ? g_probe->reachable() : std::nullopt;
}

}  // namespace pitlane::radio

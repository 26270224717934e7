/*
 * Holds lookups of one host name until a test lets them go, by defining getaddrinfo() in the
 * program itself. Held callers and the test share one mutex, one condition variable, two counters
 * and two flags. A test waits for a lookup to enter, acts while it hangs, then calls release().
 * Call reset() only when no lookup is held, since it clears the counts and flags those still use.
 */
#include "slow_lookup.h"

#include <dlfcn.h>
#include <netdb.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace pitlane::radio::testing {
namespace {

std::mutex mu;
std::condition_variable changed;
int entered_count = 0;
int returned_count = 0;
bool released = false;
bool gave_up = false;
// Long enough that no test waits for it; short enough that a fault fails instead of hanging.
constexpr auto kSafetyLimit = std::chrono::seconds(60);

template <class Pred>
bool wait_for(Pred pred, std::chrono::milliseconds limit) {
    std::unique_lock lock(mu);
    return changed.wait_for(lock, limit, pred);
}

}  // namespace

int SlowLookup::entered() {
    std::lock_guard lock(mu);
    return entered_count;
}
bool SlowLookup::wait_entered(int n, std::chrono::milliseconds limit) {
    return wait_for([&] { return entered_count >= n; }, limit);
}
int SlowLookup::returned() {
    std::lock_guard lock(mu);
    return returned_count;
}
bool SlowLookup::wait_returned(int n, std::chrono::milliseconds limit) {
    return wait_for([&] { return returned_count >= n; }, limit);
}
void SlowLookup::release() {
    std::lock_guard lock(mu);
    released = true;
    changed.notify_all();
}
void SlowLookup::reset() {
    std::lock_guard lock(mu);
    entered_count = returned_count = 0;
    released = gave_up = false;
}
bool SlowLookup::timed_out() {
    std::lock_guard lock(mu);
    return gave_up;
}

}  // namespace pitlane::radio::testing

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res) {
    using namespace pitlane::radio::testing;
    if (node && std::strcmp(node, kSlowHost) == 0) {
        std::unique_lock lock(mu);
        ++entered_count;
        changed.notify_all();
        // Waiting gives up the mutex, so further lookups and release() can get in.
        if (!changed.wait_for(lock, kSafetyLimit, [] { return released; })) gave_up = true;
        ++returned_count;
        changed.notify_all();
        return EAI_AGAIN;
    }
    using Fn = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    // RTLD_NEXT finds the next definition after this one; calling getaddrinfo by name would
    // recurse.
    static const auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, res);
}

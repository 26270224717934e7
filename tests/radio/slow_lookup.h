// A name lookup that hangs for as long as a test says, offline: this test program's own
// getaddrinfo() stands in front of the C library's (curl's resolver and the internet probe call
// it by name), holds every lookup of kSlowHost until release() or until a safety limit, and
// passes every other name on unchanged.
#pragma once

#include <chrono>

namespace pitlane::radio::testing {

inline constexpr const char* kSlowHost = "slow-lookup.test";

struct SlowLookup {
    // Lookups of kSlowHost started so far (held or not).
    static int entered();
    // Waits (real time, bounded) until `n` lookups have started.
    static bool wait_entered(int n, std::chrono::milliseconds limit);
    // Lookups of kSlowHost that have returned so far.
    static int returned();
    static bool wait_returned(int n, std::chrono::milliseconds limit);
    // Lets every held lookup (and every later one) fail at once.
    static void release();
    // Holds lookups again; the counts start from zero.
    static void reset();
    // Whether a held lookup gave up on its own after the safety limit (nobody released it).
    static bool timed_out();
};

}  // namespace pitlane::radio::testing

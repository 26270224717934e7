/*
 * Keeps the requested sleep setting in one process-wide atomic, so setting and reading it need no
 * lock.
 */
#include "platform/links/screen_sleep.h"

#include <atomic>

namespace pitlane::links {

namespace {
std::atomic<SleepTimeout> g_timeout{SleepTimeout::SystemSetting};
}

void set_sleep_timeout(SleepTimeout timeout) {
    g_timeout.store(timeout);
}

SleepTimeout sleep_timeout() {
    return g_timeout.load();
}

}  // namespace pitlane::links

#include "ads/analytics_init.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace pitlane::ads {

void analyticsInit::on_create() {
    engine().service<analytics::Analytics>().LogEvent(analytics::kEventAppOpen);
}

void analyticsInit::on_first_frame() {
    log_info("Analytics: checking dependencies");
    start_routine(CheckDependencies());
}

TimedRoutine analyticsInit::CheckDependencies() {
    analytics::Analytics& sdk = engine().service<analytics::Analytics>();
    const auto check = sdk.CheckAndFixDependenciesAsync();
    // Plain pointers in the wait: GCC 12 releases a captured shared_ptr of a co_await
    // operand once too often. `check` itself keeps the operation alive.
    const analytics::DependencyCheck* pending = check.get();
    co_await wait_until([pending] { return pending->IsCompleted; });
    if (check->Result == analytics::DependencyStatus::Available) {
        app = sdk.DefaultInstance();
    } else {
        log_error(std::string("Could not resolve all analytics dependencies: ") +
                  analytics::to_string(check->Result));
    }
}

}  // namespace pitlane::ads

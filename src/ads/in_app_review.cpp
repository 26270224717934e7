/*
 * Keeps a start counter in the saved preferences and runs the review request as a routine that
 * waits across frames. The request has two stages, fetching the review info and then launching the
 * review with it; both the counter and `requestFunction` start the same routine.
 */
#include "ads/in_app_review.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "state/saved_keys.h"

namespace pitlane::ads {

void InAppReview::on_first_frame() {
    PrefsStore& prefs = engine().prefs();
    const int number = keys::count_up(prefs.get_int(keys::kAppMenuNumber));
    prefs.set_int(keys::kAppMenuNumber, number);
    _reviewManager = std::make_unique<review::ReviewManager>(engine());
    // Equality, not "at least": a count of 3 or more asks for nothing until the counter is set
    // back to 0.
    if (number == 2) {
        start_routine(RequestReview());
        log_info("InAPPReview" + std::to_string(number));
    }
    log_info("aa: " + std::to_string(number));
}

void InAppReview::requestFunction() {
    start_routine(RequestReview());
}

TimedRoutine InAppReview::RequestReview() {
    _reviewManager = std::make_unique<review::ReviewManager>(engine());
    const auto request = _reviewManager->RequestReviewFlow();
    // Plain pointers in the waits: GCC 12 releases a captured shared_ptr of a co_await
    // operand once too often. The locals keep the operations alive.
    const auto* requested = request.get();
    co_await wait_until([requested] { return requested->IsDone; });
    if (request->Error != review::ReviewErrorCode::NoError) co_return;
    _playReviewInfo = request->result;
    const auto launch = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
    const auto* launched = launch.get();
    co_await wait_until([launched] { return launched->IsDone; });
    // The info serves one launch; the next request fetches its own.
    _playReviewInfo.reset();
}

void appmenunumber::on_first_frame() {
    engine().prefs().set_int(keys::kAppMenuNumber, 0);
}

}  // namespace pitlane::ads

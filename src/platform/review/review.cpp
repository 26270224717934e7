/*
 * Runs the review flow as two operations that the caller polls. request() hands out an operation
 * that frame_begin() completes on its next call; launch() puts up the dialog for a ticket already
 * given out, and answer(), called by the clicked button, completes that one. Refusals come back
 * already done, with an error set. Service and caller share a pending operation, so the caller
 * keeps polling its own pointer after the service lets go.
 */
#include "platform/review/review.h"

#include "platform/engine/core/log.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/modal.h"

namespace pitlane::review {

std::shared_ptr<Operation<PlayReviewInfo>> ReviewService::request() {
    auto op = std::make_shared<Operation<PlayReviewInfo>>();
    if (refuse_requests || dialog_shown()) {
        op->IsDone = true;
        op->Error = ReviewErrorCode::ServiceBusy;
        return op;
    }
    op->result.ticket = next_ticket_++;
    // A store answers a moment later, never within the call.
    pending_request_ = op;
    return op;
}

std::shared_ptr<Operation<Nothing>> ReviewService::launch(const PlayReviewInfo& info) {
    auto op = std::make_shared<Operation<Nothing>>();
    // Passes only tickets already handed out: after one request next_ticket_ is 2, so 1 is
    // accepted, while 0 (the default) and 2 are refused.
    if (info.ticket <= 0 || info.ticket >= next_ticket_ || dialog_shown()) {
        op->IsDone = true;
        op->Error = ReviewErrorCode::InvalidTicket;
        return op;
    }
    open_ticket_ = info.ticket;
    pending_launch_ = op;
    ModalDef def{.name = "ReviewDialog",
                 .title = "Enjoying Pitlane?",
                 .message = "Tap a star to rate the game.",
                 .buttons = {}};
    for (int stars = 1; stars <= 5; ++stars) {
        def.buttons.push_back({.name = "ReviewStar" + std::to_string(stars),
                               .text = std::to_string(stars) + "\u2605",
                               .width = 130,
                               .color = {0.55f, 0.4f, 0.05f, 1}});
    }
    // Room for the words in either language ("Şimdi değil"), the row within the panel.
    def.buttons.push_back({.name = "ReviewNotNow", .text = "Not now", .width = 300});
    const Modal modal = build_modal(engine_, def);
    for (size_t i = 0; i < modal.buttons.size(); ++i) {
        // Positions 0 to 4 are the stars, so the first button answers 1; position 5, "Not now",
        // answers 0.
        const int stars = i < 5 ? static_cast<int>(i) + 1 : 0;
        modal.buttons[i]->on_click.add_listener([this, stars] { answer(stars); });
    }
    dialog_ = modal.root;
    ++dialogs_shown;
    return op;
}

bool ReviewService::dialog_shown() const {
    return static_cast<bool>(dialog_);
}

void ReviewService::frame_begin(Engine&) {
    if (pending_request_) {
        pending_request_->IsDone = true;
        pending_request_.reset();
    }
}

void ReviewService::answer(int stars) {
    last_answer = ReviewAnswer{stars};
    log_info(stars ? "Review: " + std::to_string(stars) + " of 5 stars"
                   : std::string("Review: not now"));
    if (SceneObject* d = dialog_.get()) d->destroy();
    dialog_.reset();
    open_ticket_ = 0;
    // Completed last, so a routine that sees it done finds last_answer set and no dialog up.
    if (pending_launch_) {
        pending_launch_->IsDone = true;
        pending_launch_.reset();
    }
}

}  // namespace pitlane::review
